#include <optional>
#include <string>
#include <utility>

#include "compare.h"

namespace compare {

namespace {

// A byte of the line's text; -1 at its line end or at the end of the region.
int text_byte(Region& r) {
    const int c = r.peek();
    return c == '\r' || c == '\n' ? -1 : c;
}

bool blank(int c) { return c == ' ' || c == '\t'; }

// The rest of the current line, up to its line end (not consumed): its first
// bytes, and whether it holds anything but blanks and tabs.
struct Rest {
    Shown shown;
    bool empty = true;
};

Rest rest_of_line(Region& r) {
    Rest rest;
    for (int c; (c = text_byte(r)) >= 0; r.advance()) {
        if (!blank(c)) rest.empty = false;
        if (rest.shown.bytes.size() < SHOWN_BYTES) rest.shown.bytes += static_cast<char>(c);
        else rest.shown.continues = true;
    }
    return rest;
}

// The line as a message shows it when it differs at index i: from its start
// (whose first bytes are in start) or from there.
Shown shown_from(const std::string& start, uint64_t i, const Rest& rest) {
    return {(i <= SHOWN_FROM_START ? start.substr(0, i) : "...") + rest.shown.bytes, rest.shown.continues};
}

// Compares the current lines, up to their line ends (not consumed): nothing
// when they agree, else each as shown where they differ.
std::optional<std::pair<Shown, Shown>> line_difference(Region& ref, Region& out, bool ignore_case) {
    std::string a_start, b_start;
    uint64_t i = 0;
    for (;; ++i) {
        const int a = text_byte(ref), b = text_byte(out);
        if (a < 0 && b < 0) return std::nullopt;
        if (a < 0 || b < 0 || !same_byte(a, b, ignore_case)) break;
        if (i < SHOWN_FROM_START) a_start += static_cast<char>(a), b_start += static_cast<char>(b);
        ref.advance();
        out.advance();
    }
    // Alike so far: the lines agree when what is left of both is blanks.
    const Rest a_rest = rest_of_line(ref), b_rest = rest_of_line(out);
    if (a_rest.empty && b_rest.empty) return std::nullopt;
    return std::make_pair(shown_from(a_start, i, a_rest), shown_from(b_start, i, b_rest));
}

// Skips empty lines (blanks at most): the first line that holds more, with
// its number (n is the current line's and is moved on), or nothing when only
// empty lines are left.
std::optional<Shown> next_full_line(Region& r, uint64_t& n) {
    for (; r.peek() >= 0; ++n) {
        const Rest rest = rest_of_line(r);
        if (!rest.empty) return rest.shown;
        take_line_end(r);
    }
    return std::nullopt;
}

}  // namespace

Difference compare_lines(Region& ref, Region& out, const Options& options) {
    for (uint64_t n = 1;; ++n) {
        const bool ref_ended = ref.peek() < 0, out_ended = out.peek() < 0;
        if (ref_ended && out_ended) return "";
        if (out_ended || ref_ended) {
            // Empty lines at the end do not count.
            Region& longer = out_ended ? ref : out;
            const std::optional<Shown> line = next_full_line(longer, n);
            if (!line) return "";
            return out_ended ? fewer(Unit::LINE, n, *line) : more(Unit::LINE, n, *line);
        }
        if (const auto d = line_difference(ref, out, options.ignore_case))
            return differ(Unit::LINE, n, d->first, d->second);
        take_line_end(ref);
        take_line_end(out);
    }
}

Difference compare_line(Region& ref, Region& out, const Options& options, int row) {
    const auto d = line_difference(ref, out, options.ignore_case);
    return d ? differ(Unit::LINE, static_cast<uint64_t>(row), d->first, d->second) : "";
}

}  // namespace compare
