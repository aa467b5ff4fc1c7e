// The floor of number reading, independent of the kit: white-space separated
// tokens fed in chunks, each converted with std::from_chars, or with a plain
// loop over its digits (a sign, then digits, no checks); a token cut by a
// chunk end is joined with its rest.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

class NumberFloor {
public:
    explicit NumberFloor(bool plain = false) : plain_(plain) {}

    void feed(const char* p, size_t n) {
        const char* end = p + n;
        while (p < end) {
            const char* t = p;
            while (p < end && !white(*p)) ++p;
            if (p == end) {
                carry_.append(t, p);
                return;
            }
            if (!carry_.empty()) {
                carry_.append(t, p);
                flush();
            } else if (p > t) {
                convert(t, p);
            }
            while (p < end && white(*p)) ++p;
        }
    }
    // The last token of the data, when the data ends right after it.
    void finish() { flush(); }

    int64_t sum = 0;
    int64_t count = 0;

private:
    static bool white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void convert(const char* first, const char* last) {
        int32_t v = 0;
        if (plain_) {
            const bool minus = *first == '-';
            for (const char* p = first + minus; p < last; ++p) v = v * 10 + (*p - '0');
            if (minus) v = -v;
        } else {
            std::from_chars(first, last, v);
        }
        sum += v;
        ++count;
    }
    void flush() {
        if (carry_.empty()) return;
        convert(carry_.data(), carry_.data() + carry_.size());
        carry_.clear();
    }
    bool plain_;
    std::string carry_;
};

}  // namespace bench
