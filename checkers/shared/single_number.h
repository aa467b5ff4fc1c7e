// The check of a task whose answer is one integer: the first integer of the
// contestant output against the first integer of the reference output, on row 1.
#pragma once

#include <cstdint>
#include <string>

// Builds the row-1 message of a wrong answer.
using WrongAnswerMessage = std::string (*)(int32_t expected, int32_t received);

void eval_single_number(WrongAnswerMessage wrong_answer);

// The same check as the first step of a longer one: the reference's number
// goes to expected (also when row 1 fails); true when row 1 is right, and the
// contestant output then stands on the line after the answer's.
bool check_first_number(WrongAnswerMessage wrong_answer, int32_t& expected);
