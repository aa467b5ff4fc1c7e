#include "number.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "table_limits.h"

namespace compare {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters in any case.
bool same_word(std::string_view s, std::string_view lower) {
    return s.size() == lower.size() &&
           std::equal(s.begin(), s.end(), lower.begin(), [](char a, char b) { return (a | 0x20) == b; });
}

// Digits with an optional full stop (a digit on at least one side), then an
// optional exponent; no sign.
bool decimal_form(std::string_view s) {
    const size_t n = s.size();
    size_t i = 0, digits = 0;
    while (i < n && is_digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < n && is_digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == n;
}

// The nearest double of a decimal number of the form above. from_chars rounds
// alike on every platform; beyond the range of a double it gives up, and
// strtod then gives the infinity or the zero that the rounding leads to.
double decimal_value(std::string_view s) {
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (error == std::errc() && end == s.data() + s.size()) return v;
    return std::strtod(std::string(s).c_str(), nullptr);
}

}  // namespace

std::optional<double> parse_number(std::string_view token) {
    if (token.empty() || token.size() > MAX_TEXT) return std::nullopt;
    const bool negative = token[0] == '-';
    const std::string_view body = token[0] == '-' || token[0] == '+' ? token.substr(1) : token;
    double v;
    if (same_word(body, "inf") || same_word(body, "infinity")) v = std::numeric_limits<double>::infinity();
    else if (same_word(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
    else if (decimal_form(body)) v = decimal_value(body);
    else return std::nullopt;
    return negative ? -v : v;
}

bool numbers_equal(double expected, double received, double abs, double rel) {
    if (std::isnan(expected) || std::isnan(received)) return std::isnan(expected) && std::isnan(received);
    if (std::isinf(expected) || std::isinf(received)) return expected == received;
    const double difference = std::fabs(received - expected);
    const double allowed = std::max(abs, rel * std::fabs(expected));
    // Each decimal number became the nearest double, within half a unit of
    // its last place; the difference of the doubles may be off by as much.
    const double rounding = DBL_EPSILON * (std::max(std::fabs(expected), std::fabs(received)) + allowed);
    return difference <= allowed + rounding;
}

}  // namespace compare
