#include "textin.h"

#include <cstdlib>
#include <cstring>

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

bool is_white(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// 0x80 in every byte of x that is zero, 0 elsewhere (exact, no carries across bytes).
uint64_t zero_bytes(uint64_t x) {
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

uint64_t bytes_equal(uint64_t x, unsigned char c) { return zero_bytes(x ^ (0x0101010101010101ULL * c)); }

bool all_white(uint64_t x) {
    uint64_t w = bytes_equal(x, ' ') | bytes_equal(x, '\t') | bytes_equal(x, '\r') | bytes_equal(x, '\n');
    return w == 0x8080808080808080ULL;
}

// Skips white space across line ends; false when the data ends meanwhile.
bool skip_white(TextIn& f) {
    while (TextScan::more(f)) {
        const unsigned char* d = TextScan::data(f);
        size_t p = TextScan::pos(f), n = TextScan::len(f);
        const uint64_t blanks = 0x2020202020202020ULL;
        while (p + 32 <= n) {  // long runs of blanks alone, 32 bytes at a time
            uint64_t w[4];
            std::memcpy(w, d + p, 32);
            if ((w[0] ^ blanks) | (w[1] ^ blanks) | (w[2] ^ blanks) | (w[3] ^ blanks)) break;
            p += 32;
        }
        while (p + 8 <= n) {  // eight bytes at a time through mixed white space
            uint64_t word;
            std::memcpy(&word, d + p, 8);
            if (!all_white(word)) break;
            p += 8;
        }
        while (p < n && is_white(d[p])) ++p;
        TextScan::set_pos(f, p);
        if (p < n) return true;
    }
    return false;
}

// Takes the token at the position: up to 255 bytes, ended by white space or the end.
size_t take_token(TextIn& f, char* token) {
    size_t k = 0;
    while (k < MAX_TEXT && TextScan::more(f)) {
        const unsigned char* d = TextScan::data(f);
        size_t p = TextScan::pos(f), n = TextScan::len(f);
        while (p < n && k < MAX_TEXT && !is_white(d[p])) token[k++] = static_cast<char>(d[p++]);
        TextScan::set_pos(f, p);
        if (p < n) break;
    }
    return k;
}

// The common start of every number read; false when there is no token to convert.
bool number_token(TextIn& f, char* token, size_t& n) {
    if (io_pending()) return false;
    if (!f.is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return false;
    }
    if (!TextScan::more(f)) {
        io_fail(IO_BAD_NUMBER, f.offset());
        return false;
    }
    if (!skip_white(f)) return false;  // only white space up to the end: 0, no failure
    n = take_token(f, token);
    return true;
}

struct IntToken {
    bool negative = false;
    bool prefixed = false;
    uint64_t magnitude = 0;  // capped just above 2^32
};

// Sign, then decimal digits or $hex, &octal, %binary digits; at least one digit.
bool parse_int_token(const char* s, size_t n, IntToken& t) {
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

void bad_number(TextIn& f) { io_fail(IO_BAD_NUMBER, f.offset()); }

// Sign, digits with an optional full stop (a digit on at least one side), optional exponent.
bool valid_real(const char* s, size_t n) {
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
    char token[MAX_TEXT];
    size_t n = 0;
    if (!number_token(f, token, n)) return 0;
    IntToken t;
    if (!parse_int_token(token, n, t)) {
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
    char token[MAX_TEXT];
    size_t n = 0;
    if (!number_token(f, token, n)) return 0;
    IntToken t;
    if (!parse_int_token(token, n, t) || t.negative || t.magnitude > 0xFFFFFFFFULL) {
        bad_number(f);
        return 0;
    }
    return static_cast<uint32_t>(t.magnitude);
}

// A value beyond the range of a double reads as an infinity, without failure:
// the real number of the contest description is never used.
double read_real(TextIn& f) {
    char token[MAX_TEXT + 1];
    size_t n = 0;
    if (!number_token(f, token, n)) return 0.0;
    if (!valid_real(token, n)) {
        bad_number(f);
        return 0.0;
    }
    token[n] = '\0';
    return std::strtod(token, nullptr);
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
        size_t p = TextScan::pos(f), n = TextScan::len(f);
        size_t stop = p;
        while (stop < n && stop - p < MAX_TEXT - text.size() && d[stop] != '\r' && d[stop] != '\n') ++stop;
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
        size_t p = TextScan::pos(f), n = TextScan::len(f);
        const void* lf = std::memchr(d + p, '\n', n - p);
        size_t limit = lf ? static_cast<size_t>(static_cast<const unsigned char*>(lf) - d) : n;
        const void* cr = std::memchr(d + p, '\r', limit - p);
        if (cr) {
            TextScan::set_pos(f, static_cast<size_t>(static_cast<const unsigned char*>(cr) - d) + 1);
            if (f.peek() == '\n') f.advance();  // CR LF is one line end
            return;
        }
        if (lf) {
            TextScan::set_pos(f, limit + 1);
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
