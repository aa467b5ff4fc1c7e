// The reading operations over arbitrary bytes, each step compared with a plain
// byte-by-byte model of the reading rules: result, position and status.
//
// Input: [pad] [n] [n operation bytes] [file bytes]. With the pad byte's top
// bit set, the file starts with blanks that put the data just before the end
// of the stream's first buffer, so that tokens and line ends straddle a refill.
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "harness.h"
#include "iostatus.h"
#include "textin.h"

namespace {

// The reading rules, one byte at a time, over a string.
struct Model {
    // The file's bytes as the library sees them, including any leading blanks added as padding.
    std::string d;
    // Index of the next unread byte; after every operation it must equal the library's offset.
    size_t pos = 0;
    // Nonzero means a failure is pending. Every operation then gives its empty answer without
    // moving pos, until query() clears it.
    uint16_t status = 0;

    static bool white(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Steps 1 to 5 of a number read; false when there is no token to convert.
    bool token(std::string& t) {
        if (status) return false;
        // Reading with no bytes left at all sets the failure. Running out after skipping white
        // space (next check) only returns false and leaves status at 0.
        if (pos == d.size()) {
            status = 106;
            return false;
        }
        while (pos < d.size() && white(d[pos])) ++pos;
        if (pos == d.size()) return false;
        size_t start = pos;
        while (pos < d.size() && pos - start < 255 && !white(d[pos])) ++pos;
        t = d.substr(start, pos - start);
        return true;
    }

    // Value of an integer token as the magnitude (saturated) with its sign and base prefix.
    static bool integer(const std::string& t, bool& neg, bool& prefixed, unsigned __int128& v) {
        size_t i = 0;
        neg = prefixed = false;
        // A sign may come before the base prefix: "-$ff" is negative, prefixed, with magnitude
        // 255.
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
        int base = 10;
        // strchr also matches the terminating zero, so the extra test keeps a zero byte from
        // counting as a prefix.
        if (i < t.size() && std::strchr("$&%", t[i]) && t[i] != '\0') {
            base = t[i] == '$' ? 16 : t[i] == '&' ? 8 : 2;
            prefixed = true;
            ++i;
        }
        // A token that is only a sign or prefix, such as "+" or "-$", has no digits and is
        // rejected.
        if (i == t.size()) return false;
        v = 0;
        for (; i < t.size(); ++i) {
            const char* digits = "0123456789abcdef";
            char c = t[i] >= 'A' && t[i] <= 'F' ? static_cast<char>(t[i] - 'A' + 'a') : t[i];
            // A zero byte would match the terminator in strchr, so it is turned into a failed
            // lookup instead.
            const char* at = c ? std::strchr(digits, c) : nullptr;
            // A digit at or past the base fails: in "%12" the '2' has index 2 and base is 2.
            if (!at || at - digits >= base) return false;
            v = v * base + static_cast<unsigned>(at - digits);
            // Clamping at 2^40 keeps long tokens from overflowing. The clamped value is still
            // above every bound the callers test, so it is rejected all the same.
            if (v > (static_cast<unsigned __int128>(1) << 40)) v = static_cast<unsigned __int128>(1) << 40;
        }
        return true;
    }

    int32_t read_int() {
        std::string t;
        if (!token(t)) return 0;
        bool neg, prefixed;
        unsigned __int128 v;
        // Decimal values must fit int32 by sign (down to -2147483648). Prefixed values may use all
        // 32 bits.
        if (!integer(t, neg, prefixed, v) || (prefixed && v > 0xFFFFFFFFu) ||
            (!prefixed && v > (neg ? 2147483648u : 2147483647u))) {
            status = 106;
            return 0;
        }
        if (prefixed) {
            uint32_t pattern = static_cast<uint32_t>(v);
            // A prefixed value is a bit pattern: "$FFFFFFFF" gives -1, and "-$1" gives 0u - 1,
            // also -1.
            return static_cast<int32_t>(neg ? 0u - pattern : pattern);
        }
        return static_cast<int32_t>(neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
    }

    uint32_t read_unsigned() {
        std::string t;
        if (!token(t)) return 0;
        bool neg, prefixed;
        unsigned __int128 v;
        // Any minus sign fails, even on "-0".
        if (!integer(t, neg, prefixed, v) || neg || v > 0xFFFFFFFFu) {
            status = 106;
            return 0;
        }
        return static_cast<uint32_t>(v);
    }

    double read_real() {
        static const std::regex real("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?");
        std::string t;
        if (!token(t)) return 0.0;
        // The whole token must match, so "1e" or "." alone fails.
        if (!std::regex_match(t, real)) {
            status = 106;
            return 0.0;
        }
        return std::strtod(t.c_str(), nullptr);
    }

    std::string read_text() {
        if (status) return "";
        // Takes at most 255 bytes up to a line end and leaves the line end unread. It never sets
        // the status, even at the end of data.
        size_t start = pos;
        while (pos < d.size() && pos - start < 255 && d[pos] != '\r' && d[pos] != '\n') ++pos;
        return d.substr(start, pos - start);
    }

    void skip_line() {
        if (status) return;
        // Consumes through the first line end, "\r\n" counting as one. With no line end it stops
        // at the end of data.
        while (pos < d.size()) {
            char c = d[pos++];
            if (c == '\n') return;
            if (c == '\r') {
                if (pos < d.size() && d[pos] == '\n') ++pos;
                return;
            }
        }
    }

    bool at_eoln() {
        if (status) return true;
        while (pos < d.size() && (d[pos] == ' ' || d[pos] == '\t')) ++pos;
        return pos == d.size() || d[pos] == '\r' || d[pos] == '\n' || d[pos] == '\x1A';
    }

    // Consumes nothing. A 0x1A byte counts as the end of the file, as it does for at_eoln.
    bool at_eof() { return status || pos == d.size() || d[pos] == '\x1A'; }

    // The only way a pending failure ends.
    uint16_t query() {
        uint16_t s = status;
        status = 0;
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t pad = data[0];
    // 0 to 32 operations.
    const size_t nops = data[1] % 33;
    if (size < 2 + nops) return 0;
    const uint8_t* ops = data + 2;

    Model m;
    // With the top bit set, 65536 minus the low seven bits of blanks come first: pad 0x85 gives
    // 65531.
    if (pad & 0x80) m.d.assign((1u << 16) - (pad & 0x7F), ' ');
    m.d.append(reinterpret_cast<const char*>(ops + nops), size - 2 - nops);
    // Both sides read the same content, the model from d and the library from file "r".
    fuzz::put("r", m.d);

    fuzz::reset_library();
    TextIn f;
    f.open("r");
    FUZZ_ASSERT(io_result() == 0);

    for (size_t i = 0; i < nops; ++i) {
        // Sampled before the operation, for the pending-failure check after the switch.
        const bool pending = io_pending();
        const uint64_t before = f.offset();
        bool quiet = false;  // the result is the "nothing happened" answer
        switch (ops[i] % 9) {
            case 0: {
                int32_t v = read_int(f);
                FUZZ_ASSERT(v == m.read_int());
                quiet = v == 0;
                break;
            }
            case 1: {
                uint32_t v = read_unsigned(f);
                FUZZ_ASSERT(v == m.read_unsigned());
                quiet = v == 0;
                break;
            }
            case 2: {
                double v = read_real(f), w = m.read_real();
                // Compared bit for bit, so the sign of zero must agree too.
                FUZZ_ASSERT(std::memcmp(&v, &w, sizeof v) == 0);
                quiet = v == 0.0;
                break;
            }
            case 3: {
                std::string v = read_text(f);
                FUZZ_ASSERT(v == m.read_text());
                // Also holds the library to the 255-byte cap.
                FUZZ_ASSERT(v.size() <= 255);
                quiet = v.empty();
                break;
            }
            case 4:
                skip_line(f);
                m.skip_line();
                quiet = true;
                break;
            case 5: {
                bool v = at_eoln(f);
                FUZZ_ASSERT(v == m.at_eoln());
                quiet = v;
                break;
            }
            case 6: {
                bool v = at_eof(f);
                FUZZ_ASSERT(v == m.at_eof());
                quiet = v;
                break;
            }
            case 7: {
                uint16_t v = io_result();
                FUZZ_ASSERT(v == m.query());
                quiet = true;
                break;
            }
            case 8: {
                // The library reads and skips before the model does either, so only the combined
                // effect of the two steps is compared.
                int32_t v = read_int(f);
                skip_line(f);
                FUZZ_ASSERT(v == m.read_int());
                m.skip_line();
                quiet = v == 0;
                break;
            }
        }
        // After every operation, the library's position and pending flag must match the model's.
        FUZZ_ASSERT(f.offset() == m.pos);
        FUZZ_ASSERT(io_pending() == (m.status != 0));
        FUZZ_ASSERT(f.offset() >= before);  // never backwards
        // While a failure is pending an operation yields its empty answer and consumes nothing.
        if (pending && ops[i] % 9 != 7) FUZZ_ASSERT(quiet && f.offset() == before);
    }
    // Like the model's query(), this clears any failure still pending at the end of the run.
    io_result();
    return 0;
}
