// chk_pair: two integers on two lines, each judged on a row of its own; the
// second row is judged whatever the first row got.
#include <cstdint>

#include "messages.h"
#include "testlib.h"

void EVAL() {
    // 1. A, then a line skip (fatal).
    const int32_t A = read_int(TOUTF);
    skip_line(TOUTF);
    fatal_check();
    // 2. B, then a line skip (fatal).
    const int32_t B = read_int(TOUTF);
    skip_line(TOUTF);
    fatal_check();
    // 3. X, then a line skip (guarded). After a failed read the line skip did
    //    nothing: the stream stands right after the invalid token.
    const int32_t X = read_int(COUTF);
    skip_line(COUTF);
    // 4. Row 1: unreadable, wrong or right; step 5 follows in every case.
    if (io_result() != 0)
        WRITEMSG(1, MSG_FORMAT);
    else if (X != A)
        WRITEMSG(1, MSG_WRONG);
    else
        grade_right(1);
    // 5. Nothing left, or the end mark: there is no second answer.
    const bool ended = at_eof(COUTF);
    fatal_check();
    if (ended) {
        WRITEMSG(2, "HIBA: nincs 2. sor");
        return;
    }
    // 6. Y, then a line skip (guarded).
    const int32_t Y = read_int(COUTF);
    skip_line(COUTF);
    if (io_result() != 0) {
        WRITEMSG(2, MSG_FORMAT);
        return;
    }
    // 7. A wrong second answer.
    if (Y != B) {
        WRITEMSG(2, MSG_WRONG);
        return;
    }
    // 8. A right second answer.
    grade_right(2);
}
