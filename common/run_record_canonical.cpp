/*
 * Reads a run record only when its bytes follow one exact layout. A Cursor holds the bytes not yet
 * matched, and read_canonical_run_record walks the members in fixed order, matching each key with
 * its separator and indentation, then its value. Any mismatch ends the read with nothing; no other
 * spelling is tried. The outcome name and code are checked against each other only after every
 * byte has matched.
 */
#include "run_record_canonical.h"

#include <limits>

namespace kit {

namespace {

// The bytes not yet read; each step takes its piece or reads nothing and fails.
class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}

    bool literal(std::string_view l) {
        if (!s_.starts_with(l)) return false;
        s_.remove_prefix(l.size());
        return true;
    }
    // A member's key at its depth (1 or 2), after its separator.
    bool key(bool first, int depth, std::string_view k) {
        // Each member starts on its own line: the first after the opening brace with a bare
        // newline, later ones after a comma. Depth 1 indents by two blanks, depth 2 by four.
        return literal(first ? "\n" : ",\n") && literal(std::string_view("    ", 2 * depth)) && literal("\"") &&
               literal(k) && literal("\": ");
    }
    bool text(std::string& out) {
        if (!s_.starts_with('"')) return false;
        size_t n = 1;
        while (n < s_.size() && s_[n] != '"') {
            // Control characters, backslashes and bytes 0x80 and up all fail here, whether char is
            // signed or not, so the text needs no unescaping and is copied as it stands. A missing
            // closing quote also fails.
            if (s_[n] < 0x20 || s_[n] > 0x7E || s_[n] == '\\') return false;
            ++n;
        }
        if (n == s_.size()) return false;
        out.assign(s_.substr(1, n - 1));
        s_.remove_prefix(n + 1);
        return true;
    }
    // An integer as JSON writes it, from min to max.
    bool integer(int64_t& v, int64_t min, int64_t max) {
        const size_t sign = s_.starts_with('-') ? 1 : 0;
        size_t n = sign;
        while (n < s_.size() && s_[n] >= '0' && s_[n] <= '9') ++n;
        const size_t digits = n - sign;
        // At most 18 digits keeps v within int64_t while it accumulates. A leading zero is allowed
        // only as the whole number: "0" passes, "01" and "-0" fail. digits is tested first, so
        // s_[sign] is read only when a digit is there.
        if (digits == 0 || digits > 18 || (s_[sign] == '0' && (digits > 1 || sign))) return false;
        v = 0;
        for (size_t i = sign; i < n; ++i) v = v * 10 + (s_[i] - '0');
        if (sign) v = -v;
        if (v < min || v > max) return false;
        s_.remove_prefix(n);
        return true;
    }
    template <class T>
    bool number(T& out) {
        int64_t v = 0;
        // The range comes from T, so a value too large for T fails instead of wrapping in the
        // cast.
        if (!integer(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    template <class T>
    bool optional_number(std::optional<T>& out) {
        if (literal("null")) {
            out.reset();
            return true;
        }
        T v{};
        if (!number(v)) return false;
        out = v;
        return true;
    }
    bool boolean(bool& out) {
        if (literal("true")) {
            out = true;
            return true;
        }
        out = false;
        return literal("false");
    }
    bool done() const { return s_.empty(); }

private:
    std::string_view s_;
};

}  // namespace

std::optional<RunRecord> read_canonical_run_record(std::string_view bytes) {
    Cursor c(bytes);
    RunRecord r;
    std::string outcome_name;
    int32_t code = 0;
    uint64_t output_bytes = 0;
    std::string from;
    bool ok = c.literal("{") && c.key(true, 1, "task") && c.text(r.task) && c.key(false, 1, "test") && c.number(r.test) &&
              c.key(false, 1, "outcome") && c.text(outcome_name) && c.key(false, 1, "code") && c.number(code) &&
              c.key(false, 1, "reason") && c.text(r.reason) && c.key(false, 1, "cpu_ms") && c.number(r.cpu_ms) &&
              c.key(false, 1, "wall_ms") && c.number(r.wall_ms) && c.key(false, 1, "peak_memory_kib") &&
              c.optional_number(r.peak_memory_kib) && c.key(false, 1, "exit_status") &&
              c.optional_number(r.exit_status) && c.key(false, 1, "signal") && c.optional_number(r.signal) &&
              c.key(false, 1, "output") && c.literal("{") && c.key(true, 2, "from");
    if (!ok) return std::nullopt;
    // The output's source is either text or the literal null; anything else ends the read.
    if (c.text(from))
        r.output_from = from;
    else if (!c.literal("null"))
        return std::nullopt;
    int64_t size = 0;
    // The size may be any non-negative int64_t; it is kept aside and stored in the record only
    // once everything has matched.
    ok = c.key(false, 2, "bytes") && c.integer(size, 0, std::numeric_limits<int64_t>::max()) && c.literal("\n  }") &&
         c.key(false, 1, "limits") && c.literal("{");
    if (!ok) return std::nullopt;
    output_bytes = static_cast<uint64_t>(size);
    bool first = true;
    // The limits object's members come in LIMITS' order, each key taken from the table and each
    // value written through its member pointer; only the first has no leading comma.
    for (const LimitInfo& l : LIMITS) {
        if (!c.key(first, 2, l.key) || !c.number(r.limits.*l.field)) return std::nullopt;
        first = false;
    }
    // The record ends with a closing brace and one newline; done() then rejects any trailing byte.
    ok = c.literal("\n  }") && c.key(false, 1, "sandbox") && c.boolean(r.sandbox) && c.key(false, 1, "stderr") &&
         c.text(r.stderr_tail) && c.key(false, 1, "stderr_truncated") && c.boolean(r.stderr_truncated) &&
         c.literal("\n}\n") && c.done();
    // code must name a known outcome whose name is the same text as the outcome member; a known
    // code with another outcome's name yields nothing.
    const auto info = outcome::find(code);
    if (!ok || !info || info->name != outcome_name) return std::nullopt;
    r.code = info->code;
    r.output_bytes = output_bytes;
    return r;
}

}  // namespace kit
