// What an EVAL procedure sees of the evaluation library: the three text
// streams of the current test, the reading operations and the reporting
// operations for the current test ATC.
#pragma once

#include <cstdint>
#include <string>

#include "iostatus.h"
#include "textin.h"

extern TextIn TINF;   // test input
extern TextIn TOUTF;  // reference output
extern TextIn COUTF;  // contestant output

// Sets the grade of a criterion row (1 to 3) of the current test.
void GRADE(int16_t row, int16_t value);
// Sets the message of a criterion row (1 to 3) of the current test to the
// first 80 bytes of text.
void WRITEMSG(int16_t row, const std::string& text);
// The shortest decimal text of n.
std::string INTTOSTR(int32_t n);

// Supplied by each checker program: grades the current test.
void EVAL();
