#include "textin.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "byte_scan.h"
#include "iostatus.h"

// The scanning loops' access to a stream's buffer: the bytes buffered, the
// position among them, and moving it.
struct TextScan {
    static const unsigned char* data(const TextIn& f) { return f.data(); }
    static size_t pos(const TextIn& f) { return f.pos(); }
    static size_t len(const TextIn& f) { return f.len(); }
    static void set_pos(TextIn& f, size_t p) { f.set_pos(p); }
    static bool more(TextIn& f) { return f.more(); }
};

void TextIn::open(const std::string& path, platform::Links links) {
    if (!open_with([&](platform::Handle& h) { return platform::open_read(path, h, links); })) return;
    ended_ = false;
    pos_ = len_ = 0;
    base_ = 0;
}

void TextIn::attach(platform::Handle h) {
    attach_handle(h);
    ended_ = false;
    pos_ = len_ = 0;
    base_ = 0;
}

bool TextIn::refill() {
    base_ += len_;
    pos_ = len_ = 0;
    if (ended_ || !is_open()) return false;
    size_t got = 0;
    if (uint16_t code = platform::read(handle_, buf_, BUF_SIZE, got)) io_fail(code, base_);
    len_ = got;
    if (got == 0) ended_ = true;
    return got > 0;
}

namespace {

using byte_scan::is_white;

// Skips white space across line ends; false when the data ends meanwhile.
// Most numbers follow one separator or a CR LF: the first bytes are looked at
// one by one before the wide loop.
bool skip_white(TextIn& f) {
    while (TextScan::more(f)) {
        const unsigned char* d = TextScan::data(f);
        size_t p = TextScan::pos(f);
        const size_t n = TextScan::len(f);
        for (const size_t first = p + 4; p < n && p < first; ++p)
            if (!is_white(d[p])) {
                TextScan::set_pos(f, p);
                return true;
            }
        p = byte_scan::skip_white(d, p, n);
        TextScan::set_pos(f, p);
        if (p < n) return true;
    }
    return false;
}

// The token at the position: up to 255 bytes, ended by white space or the
// end of the data. It is read in place when it lies whole in the buffer, else
// copied into 'copy' across the refills. The token is consumed.
std::string_view take_token(TextIn& f, char* copy) {
    const unsigned char* d = TextScan::data(f);
    size_t p = TextScan::pos(f);
    const size_t n = TextScan::len(f);
    const size_t stop = n - p > MAX_TEXT ? p + MAX_TEXT : n;
    size_t q = p;
    while (q < stop && !is_white(d[q])) ++q;
    if (q < n || q - p == MAX_TEXT) {
        TextScan::set_pos(f, q);
        return {reinterpret_cast<const char*>(d + p), q - p};
    }
    size_t k = 0;
    while (k < MAX_TEXT && TextScan::more(f)) {
        d = TextScan::data(f);
        p = TextScan::pos(f);
        const size_t end = TextScan::len(f);
        while (p < end && k < MAX_TEXT && !is_white(d[p])) copy[k++] = static_cast<char>(d[p++]);
        TextScan::set_pos(f, p);
        if (p < end) break;
    }
    return {copy, k};
}

// The common start of every number read, steps 1 to 4; false when there is no
// token to convert. The position then stands at the token.
bool number_start(TextIn& f) {
    if (io_pending()) return false;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return false;
    }
    if (!TextScan::more(f)) {
        io_fail(IO_BAD_NUMBER, f.offset());
        return false;
    }
    return skip_white(f);  // only white space up to the end: 0, no failure
}

struct IntToken {
    bool valid = true;
    bool negative = false;
    bool prefixed = false;
    uint64_t magnitude = 0;  // capped just above 2^32
};

// The common case in one pass: at most two white-space bytes, then a plain
// decimal token (an optional sign and 1 to 10 digits) ended by white space,
// with at least 24 bytes buffered from the position, so that no byte test
// needs a bound. Looked at, not consumed: 'end' is the buffer position after
// the token. Every other case takes the general path, which reads such a
// token alike.
[[gnu::always_inline]] inline bool quick_decimal(const TextIn& f, IntToken& t, size_t& end) {
    const unsigned char* d = TextScan::data(f);
    size_t q = TextScan::pos(f);
    if (TextScan::len(f) - q < 24) return false;
    if (is_white(d[q]) && is_white(d[++q]) && is_white(d[++q])) return false;
    const bool negative = d[q] == '-';
    if (negative || d[q] == '+') ++q;
    const size_t digits = q, stop = q + 11;
    uint64_t v = 0;
    for (unsigned digit; q < stop && (digit = d[q] - static_cast<unsigned>('0')) < 10; ++q) v = v * 10 + digit;
    if (q == digits || q == stop || !is_white(d[q])) return false;
    t.negative = negative;
    t.magnitude = v;
    end = q;
    return true;
}

// Sign, then decimal digits or $hex, &octal, %binary digits; at least one digit.
bool parse_int_token(std::string_view s, IntToken& t) {
    const size_t n = s.size();
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) t.negative = s[i++] == '-';
    unsigned base = 10;
    if (i < n && (s[i] == '$' || s[i] == '&' || s[i] == '%')) {
        base = s[i] == '$' ? 16 : s[i] == '&' ? 8 : 2;
        t.prefixed = true;
        ++i;
    }
    if (i == n) return false;
    const uint64_t cap = 0x1FFFFFFFFULL;
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return false;
        if (digit >= base) return false;
        t.magnitude = t.magnitude * base + digit;
        if (t.magnitude > cap) t.magnitude = cap;
    }
    return true;
}

// Steps 1 to 5 of an integer read and the token's form, the general path:
// false when there is no token (the result is 0); else the token is
// consumed, and t.valid tells whether it has the form of an integer.
[[gnu::noinline]] bool general_int_token(TextIn& f, IntToken& t) {
    if (!number_start(f)) return false;
    char copy[MAX_TEXT];
    t.valid = parse_int_token(take_token(f, copy), t);
    return true;
}

// The same, through the quick path where it applies. Only the general path
// takes its token by address, so the quick one keeps it in registers.
[[gnu::always_inline]] inline bool int_token(TextIn& f, IntToken& t) {
    size_t end;
    if (!io_pending() && f.is_open() && quick_decimal(f, t, end)) {
        TextScan::set_pos(f, end);
        return true;
    }
    IntToken general;
    if (!general_int_token(f, general)) return false;
    t = general;
    return true;
}

void bad_number(TextIn& f) { io_fail(IO_BAD_NUMBER, f.offset()); }

// Sign, digits with an optional full stop (a digit on at least one side), optional exponent.
bool valid_real(std::string_view s) {
    const size_t n = s.size();
    size_t i = 0, digits = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == n;
}

}  // namespace

int32_t read_int(TextIn& f) {
    IntToken t;
    if (!int_token(f, t)) return 0;
    if (!t.valid) {
        bad_number(f);
        return 0;
    }
    if (t.prefixed) {
        if (t.magnitude > 0xFFFFFFFFULL) {
            bad_number(f);
            return 0;
        }
        uint32_t pattern = static_cast<uint32_t>(t.magnitude);
        return static_cast<int32_t>(t.negative ? 0u - pattern : pattern);
    }
    if (t.magnitude > (t.negative ? 2147483648ULL : 2147483647ULL)) {
        bad_number(f);
        return 0;
    }
    return static_cast<int32_t>(t.negative ? -static_cast<int64_t>(t.magnitude) : static_cast<int64_t>(t.magnitude));
}

uint32_t read_unsigned(TextIn& f) {
    IntToken t;
    if (!int_token(f, t)) return 0;
    if (!t.valid || t.negative || t.magnitude > 0xFFFFFFFFULL) {
        bad_number(f);
        return 0;
    }
    return static_cast<uint32_t>(t.magnitude);
}

// A value beyond the range of a double reads as an infinity, without failure:
// the real number of the contest description is never used.
double read_real(TextIn& f) {
    if (!number_start(f)) return 0.0;
    char copy[MAX_TEXT];
    const std::string_view token = take_token(f, copy);
    if (!valid_real(token)) {
        bad_number(f);
        return 0.0;
    }
    return std::strtod(std::string(token).c_str(), nullptr);
}

std::string read_text(TextIn& f) {
    std::string text;
    if (io_pending()) return text;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return text;
    }
    while (text.size() < MAX_TEXT && TextScan::more(f)) {
        const unsigned char* d = TextScan::data(f);
        const size_t p = TextScan::pos(f), n = TextScan::len(f);
        const size_t stop = byte_scan::find_line_end(d, p, std::min(n, p + (MAX_TEXT - text.size())));
        text.append(reinterpret_cast<const char*>(d + p), stop - p);
        TextScan::set_pos(f, stop);
        if (stop < n) break;
    }
    return text;
}

void skip_line(TextIn& f) {
    if (io_pending()) return;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return;
    }
    while (TextScan::more(f)) {
        const unsigned char* d = TextScan::data(f);
        const size_t n = TextScan::len(f);
        const size_t end = byte_scan::find_line_end(d, TextScan::pos(f), n);
        if (end < n) {
            TextScan::set_pos(f, end + 1);
            if (d[end] == '\r' && f.peek() == '\n') f.advance();  // CR LF is one line end
            return;
        }
        TextScan::set_pos(f, n);
    }
}

bool at_eoln(TextIn& f) {
    if (io_pending()) return true;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return true;
    }
    int c;
    while ((c = f.peek()) == ' ' || c == '\t') f.advance();
    return c == -1 || c == '\r' || c == '\n' || c == END_MARK;
}

bool at_eof(TextIn& f) {
    if (io_pending()) return true;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return true;
    }
    int c = f.peek();
    return c == -1 || c == END_MARK;
}

std::string cut255(std::string s) {
    if (s.size() > MAX_TEXT) s.resize(MAX_TEXT);
    return s;
}
