// chk_flights: the number of cities of the longest journey from city 1 (row 1),
// and the contestant's journey, followed flight by flight (row 2).
#include <cstdint>

#include "checker.h"
#include "messages.h"

namespace {

constexpr int32_t MAXFLIGHT = 3000;

// Entries 1..M are written by each test before they are read; no other is read.
uint8_t FROM[MAXFLIGHT + 1];  // departure city of flight i
uint8_t TO[MAXFLIGHT + 1];    // arrival city of flight i

const std::string MSG_WRONG_COUNT = "HIBA: A megl\xA0togathat\xA2 v\xA0rosok sz\xA0ma hib\xA0s";
const std::string MSG_BAD_FLIGHT = "HIBA: Hib\xA0s j\xA0ratsz\xA0m";

}  // namespace

void EVAL() {
    // 1. A number the check does not use, then M, the number of flights, then
    //    a line skip. A negative M has no flights; more than the table holds
    //    is malformed test data (201).
    TINF.read_int();
    const int32_t M = TINF.read_int_line();
    if (M > MAXFLIGHT) TINF.beyond_tables();
    // 2. The flights, one per line; the cities are kept in 8 bits.
    for (int32_t i = 1; i <= M; ++i) {
        FROM[i] = low8(static_cast<uint32_t>(TINF.read_int()));
        TO[i] = low8(static_cast<uint32_t>(TINF.read_int_line()));
    }
    // 3. R, then a line skip (fatal).
    const int32_t R = TOUTF.read_int_line();
    // 4. The contestant's C, then a line skip (guarded).
    int32_t C;
    if (!COUTF.read_int_line(C)) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 5. A wrong count.
    if (C != R) {
        WRITEMSG(1, MSG_WRONG_COUNT);
        return;
    }
    // 6. Row 1 is right.
    grade_right(1);
    // 7. R - 1 flights, read without regard to lines, from city 1 on.
    int32_t city = 1;
    for (int32_t j = 1; j < R; ++j) {
        int32_t f;
        if (!COUTF.read_int(f)) {
            WRITEMSG(2, MSG_FORMAT);
            return;
        }
        if (f < 1 || f > M) {
            WRITEMSG(2, cut255(MSG_BAD_FLIGHT + ": " + INTTOSTR(f)));
            return;
        }
        if (FROM[f] != city) {
            WRITEMSG(2, MSG_BAD_FLIGHT);
            return;
        }
        city = TO[f];
    }
    // 8. Row 2 is right.
    grade_right(2);
}
