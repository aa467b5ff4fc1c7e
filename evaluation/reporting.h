// The reporting operations of a checker: verdicts for the current test ATC.
#pragma once

#include <cstdint>
#include <string>

// Sets the grade of a criterion row (1 to 3) of the current test.
void GRADE(int16_t row, int16_t value);
// Sets the message of a criterion row (1 to 3) of the current test to the
// first 80 bytes of text.
void WRITEMSG(int16_t row, const std::string& text);
// The shortest decimal text of n.
std::string INTTOSTR(int32_t n);
