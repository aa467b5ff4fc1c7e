// chk_answer: one integer per test; a wrong answer's message names neither value.
#include "checker.h"
#include "messages.h"

void EVAL() {
    // 1. The expected answer, then a line skip (fatal).
    const int32_t expected = TOUTF.read_int_line();
    // 2.-3. The received answer, then a line skip (guarded); unreadable.
    int32_t received;
    if (!COUTF.read_int_line(received)) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 4. A right answer.
    if (received == expected) {
        grade_right(1);
        return;
    }
    // 5. A wrong answer.
    WRITEMSG(1, MSG_WRONG);
}
