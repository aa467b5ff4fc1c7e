// chk_choice: one answer from 1 to 200, right when it is one of the accepted
// values listed on the first line of the reference output.
#include <array>
#include <cstdint>

#include "checker.h"
#include "messages.h"

namespace {
constexpr int32_t MAXVALUE = 200;  // answers and accepted values lie in 1..MAXVALUE
}  // namespace

void EVAL() {
    // 1. No value is accepted yet.
    std::array<uint8_t, MAXVALUE + 1> mark{};
    // 2. The accepted values, up to the end of the reference's first line (fatal
    //    reads); one beyond the mark table is malformed test data (201).
    while (!TOUTF.at_eoln()) {
        const int32_t v = TOUTF.read_int();
        if (v < 1 || v > MAXVALUE) TOUTF.beyond_tables();
        mark[v] = 1;
    }
    // 3. The answer w, then a line skip (guarded).
    int32_t w;
    if (!COUTF.read_int_line(w)) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 4. An answer out of range counts as a format error.
    if (w < 1 || w > MAXVALUE) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 5. Not one of the accepted values.
    if (mark[w] == 0) {
        WRITEMSG(1, MSG_WRONG);
        return;
    }
    // 6. Right.
    grade_right(1);
}
