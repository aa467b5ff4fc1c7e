// chk_indices: a set of item numbers out of 1..N, first their count (row 1),
// then the numbers themselves in any order (row 2).
#include <array>
#include <cstdint>

#include "checker.h"
#include "messages.h"

namespace {
constexpr int32_t MAXITEM = 1000;  // the most items a test may describe
}  // namespace

void EVAL() {
    // 1. N, then a line skip (fatal); more items than the mark table holds is
    //    malformed test data (201).
    const int32_t N = TINF.read_int_line();
    if (N > MAXITEM) TINF.beyond_tables();
    // 2. A fresh mark table per test: entries 1..N are clear, and no mark of an
    //    earlier test survives, not even above this test's N.
    std::array<uint8_t, MAXITEM + 1> mark{};
    // 3. M, then a line skip (fatal).
    const int32_t M = TOUTF.read_int_line();
    // 4. The M reference numbers (fatal reads, no line skip). One outside the
    //    mark table is malformed test data (201); one in N+1..1000 does no
    //    harm: no contestant number reaches it.
    for (int32_t i = 1; i <= M; ++i) {
        const int32_t v = TOUTF.read_int();
        if (v < 1 || v > MAXITEM) TOUTF.beyond_tables();
        mark[v] = 1;
    }
    // 5. K, then a line skip (guarded).
    int32_t K;
    if (!COUTF.read_int_line(K)) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 6. A wrong count names both counts.
    if (K != M) {
        WRITEMSG(1, wrong_value_message(M, K));
        return;
    }
    // 7. The count is right.
    grade_right(1);
    // 8. The M numbers of the contestant (guarded reads, no line skip).
    for (int32_t i = 1; i <= M; ++i) {
        int32_t v;
        if (!COUTF.read_int(v)) {
            WRITEMSG(2, MSG_FORMAT);
            return;
        }
        // The range test comes before the set test.
        if (v < 1 || v > N) {
            WRITEMSG(2, "HIBA: Hib\xA0s sorsz\xA0m");
            return;
        }
        // Not in the set, or named before.
        if (mark[v] == 0) {
            WRITEMSG(2, MSG_WRONG);
            return;
        }
        mark[v] = 0;
    }
    // 9. Every number belongs to the set, none twice.
    grade_right(2);
}
