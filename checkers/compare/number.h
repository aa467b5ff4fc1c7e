// Tokens as numbers: which tokens are numbers, and when two are equal.
#pragma once

#include <optional>
#include <string_view>

namespace compare {

// The value of a token that has the form of a number, of at most 255 bytes:
// an optional sign, then digits with an optional full stop (a digit on at
// least one side) and an optional exponent (E or e, an optional sign,
// digits), or inf, infinity or nan in any case. The value is the nearest
// double, so a number beyond its range (1e309) is an infinity.
std::optional<double> parse_number(std::string_view token);

// A received value equals the expected one when both are NaN, when both are
// the same infinity, or when they differ by at most the absolute tolerance or
// the relative tolerance times the expected value, allowing for the rounding
// of the numbers' binary values.
bool numbers_equal(double expected, double received, double abs, double rel);

}  // namespace compare
