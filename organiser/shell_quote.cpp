/*
 * Quotes a name as one POSIX shell word, tells whether it holds control bytes, and converts bytes
 * to and from hexadecimal text.
 */
#include "shell_quote.h"

namespace contest {

std::string shell_word(const std::string& s) {
    std::string out = "'";
    // A quote cannot appear inside single quotes, so each one closes the quoting, adds an escaped
    // quote and reopens: don't becomes 'don'\''t'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool fits_one_line(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string to_hex(const std::string& s) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out;
}

std::optional<std::string> from_hex(const std::string& s) {
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    // An odd length cannot be whole bytes. Upper-case digits are accepted although to_hex writes
    // lower case.
    if (s.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = value(s[i]), lo = value(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

}  // namespace contest
