// chk_number: one integer per test; a wrong answer's message names the right
// value and the contestant's.
#include "messages.h"
#include "single_number.h"
#include "testlib.h"

void EVAL() { eval_single_number(wrong_value_message); }
