#include "single_number.h"

#include "messages.h"
#include "testlib.h"

void eval_single_number(WrongAnswerMessage wrong_answer) {
    // 1. The expected answer and a line skip, fatal.
    const int32_t expected = read_int(TOUTF);
    skip_line(TOUTF);
    fatal_check();
    // 2. The received answer and a line skip, guarded, then one status query.
    const int32_t received = read_int(COUTF);
    skip_line(COUTF);
    // 3. An unreadable answer.
    if (io_result() != 0) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 4. A right answer.
    if (expected == received) {
        grade_right(1);
        return;
    }
    // 5. A wrong answer.
    WRITEMSG(1, wrong_answer(expected, received));
}
