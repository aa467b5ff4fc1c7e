#include <optional>
#include <string>

#include "byte_scan.h"
#include "compare.h"
#include "number.h"
#include "table_limits.h"

namespace compare {

namespace {

bool ends_token(int c) { return c < 0 || byte_scan::is_white(static_cast<unsigned char>(c)); }

void skip_white(Region& r) {
    for (int c = r.peek(); c >= 0 && ends_token(c); c = r.peek()) r.advance();
}

// One token of a region: its first 255 bytes are read at once (a number is
// never longer, and a message shows no more), the rest byte by byte as the
// comparison asks for it.
class Token {
public:
    explicit Token(Region& r) : r_(r) {
        while (head_.size() < MAX_TEXT && !ends_token(r_.peek())) {
            head_ += static_cast<char>(r_.peek());
            r_.advance();
        }
        whole_ = ends_token(r_.peek());
    }

    // The token is its first bytes, nothing follows.
    bool whole() const { return whole_; }
    const std::string& head() const { return head_; }

    // The next byte of the token, -1 after its last.
    int next() {
        if (pos_ < head_.size()) return static_cast<unsigned char>(head_[pos_++]);
        if (whole_) return -1;
        const int c = r_.peek();
        if (ends_token(c)) return -1;
        r_.advance();
        ++pos_;
        return c;
    }

    // The token from its start.
    Shown shown() const { return {head_.substr(0, SHOWN_BYTES), !whole_ || head_.size() > SHOWN_BYTES}; }

    // The token where it differs: its byte at index i was first (-1: it had
    // ended), the bytes before it agreed with the other token's.
    Shown shown_from(uint64_t i, int first) {
        Shown s{i <= SHOWN_FROM_START ? head_.substr(0, i) : "...", false};
        if (first < 0) return s;
        s.bytes += static_cast<char>(first);
        int c = 0;
        while (s.bytes.size() < SHOWN_BYTES && (c = next()) >= 0) s.bytes += static_cast<char>(c);
        s.continues = c >= 0 && next() >= 0;
        return s;
    }

private:
    Region& r_;
    std::string head_;
    bool whole_ = false;
    uint64_t pos_ = 0;  // bytes of the token given by next()
};

// Numbers on both sides, within the tolerances: equal. A number against a
// token that is none: different. Nothing, when the tokens are to be compared
// as text.
std::optional<bool> as_numbers(const Token& e, const Token& r, const Options& options) {
    if (!options.numbers) return std::nullopt;
    const std::optional<double> x = e.whole() ? parse_number(e.head()) : std::nullopt;
    const std::optional<double> y = r.whole() ? parse_number(r.head()) : std::nullopt;
    if (x && y) return numbers_equal(*x, *y, options.abs, options.rel);
    if (x || y) return false;
    return std::nullopt;
}

// Token k of the reference output, e, against the contestant's, r.
Difference compare_token(Token& e, Token& r, const Options& options, uint64_t k) {
    if (const std::optional<bool> equal = as_numbers(e, r, options))
        return *equal ? "" : differ(Unit::TOKEN, k, e.shown(), r.shown());
    for (uint64_t i = 0;; ++i) {
        const int a = e.next(), b = r.next();
        if (a < 0 && b < 0) return "";
        if (a < 0 || b < 0 || !same_byte(a, b, options.ignore_case))
            return differ(Unit::TOKEN, k, e.shown_from(i, a), r.shown_from(i, b));
    }
}

}  // namespace

Difference compare_tokens(Region& ref, Region& out, const Options& options) {
    for (uint64_t k = 1;; ++k) {
        skip_white(ref);
        skip_white(out);
        const bool ref_ended = ref.peek() < 0, out_ended = out.peek() < 0;
        if (ref_ended && out_ended) return "";
        if (out_ended) return fewer(Unit::TOKEN, k, Token(ref).shown());
        if (ref_ended) return more(Unit::TOKEN, k, Token(out).shown());
        Token e(ref), r(out);
        const Difference d = compare_token(e, r, options, k);
        if (!d.empty()) return d;
    }
}

}  // namespace compare
