#include "single_number.h"

#include "messages.h"
#include "testlib.h"

bool check_first_number(WrongAnswerMessage wrong_answer, int32_t& expected) {
    // 1. The expected answer and a line skip, fatal.
    expected = read_int(TOUTF);
    skip_line(TOUTF);
    fatal_check();
    // 2. The received answer and a line skip, guarded, then one status query.
    const int32_t received = read_int(COUTF);
    skip_line(COUTF);
    // 3. An unreadable answer.
    if (io_result() != 0) {
        WRITEMSG(1, MSG_FORMAT);
        return false;
    }
    // 4. A wrong answer.
    if (expected != received) {
        WRITEMSG(1, wrong_answer(expected, received));
        return false;
    }
    // 5. A right answer.
    grade_right(1);
    return true;
}

void eval_single_number(WrongAnswerMessage wrong_answer) {
    int32_t expected;
    check_first_number(wrong_answer, expected);
}
