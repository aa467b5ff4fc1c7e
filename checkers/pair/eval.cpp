// chk_pair: two integers on two lines, each judged on a row of its own; the
// second row is judged whatever the first row got.
#include <cstdint>

#include "checker.h"
#include "messages.h"

void EVAL() {
    // 1.-2. A and B, each followed by a line skip (fatal).
    const int32_t A = TOUTF.read_int_line();
    const int32_t B = TOUTF.read_int_line();
    // 3.-4. X, then a line skip (guarded), judged on row 1; step 5 follows in
    //    every case. After a failed read the line skip did nothing: the
    //    stream stands right after the invalid token.
    int32_t X;
    if (!COUTF.read_int_line(X))
        WRITEMSG(1, MSG_FORMAT);
    else if (X != A)
        WRITEMSG(1, MSG_WRONG);
    else
        grade_right(1);
    // 5. Nothing left, or the end mark: there is no second answer.
    if (COUTF.at_eof()) {
        WRITEMSG(2, "HIBA: nincs 2. sor");
        return;
    }
    // 6. Y, then a line skip (guarded).
    int32_t Y;
    if (!COUTF.read_int_line(Y)) {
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
