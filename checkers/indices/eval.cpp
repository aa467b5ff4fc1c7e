// chk_indices: a set of item numbers out of 1..N, first their count (row 1),
// then the numbers themselves in any order (row 2).
#include <array>
#include <cstdint>

#include "messages.h"
#include "testlib.h"

namespace {
constexpr int32_t MAXITEM = 1000;  // the most items a test may describe
}  // namespace

void EVAL() {
    // 1. N, then a line skip (fatal).
    const int32_t N = read_int(TINF);
    const uint64_t n_end = TINF.offset();
    skip_line(TINF);
    fatal_check();
    // More items than the mark table holds is malformed test data: the run ends (201).
    if (N > MAXITEM) runtime_error(IO_DATA_TOO_LARGE, n_end);
    // 2. A fresh mark table per test: entries 1..N are clear, and no mark of an
    //    earlier test survives, not even above this test's N.
    std::array<uint8_t, MAXITEM + 1> mark{};
    // 3. M, then a line skip (fatal).
    const int32_t M = read_int(TOUTF);
    skip_line(TOUTF);
    fatal_check();
    // 4. The M reference numbers (fatal reads, no line skip).
    for (int32_t i = 1; i <= M; ++i) {
        const int32_t v = read_int(TOUTF);
        fatal_check();
        // A reference number outside the mark table is malformed test data: the run
        // ends (201). One in N+1..1000 does no harm: no contestant number reaches it.
        if (v < 1 || v > MAXITEM) runtime_error(IO_DATA_TOO_LARGE, TOUTF.offset());
        mark[v] = 1;
    }
    // 5. K, then a line skip (guarded).
    const int32_t K = read_int(COUTF);
    skip_line(COUTF);
    if (io_result() != 0) {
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
        const int32_t v = read_int(COUTF);
        if (io_result() != 0) {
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
