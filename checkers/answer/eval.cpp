// chk_answer: one integer per test; a wrong answer's message names neither value.
#include "messages.h"
#include "single_number.h"
#include "testlib.h"

namespace {
std::string wrong_answer(int32_t, int32_t) { return MSG_WRONG; }
}  // namespace

void EVAL() { eval_single_number(wrong_answer); }
