// chk_flights: the number of cities of the longest journey from city 1 (row 1),
// and the contestant's journey, followed flight by flight (row 2).
#include <cstdint>

#include "messages.h"
#include "single_number.h"
#include "testlib.h"

namespace {

constexpr int32_t MAXFLIGHT = 3000;

// Entries 1..M are written by each test before they are read; no other is read.
uint8_t FROM[MAXFLIGHT + 1];  // departure city of flight i
uint8_t TO[MAXFLIGHT + 1];    // arrival city of flight i

const std::string MSG_WRONG_COUNT = "HIBA: A megl\xA0togathat\xA2 v\xA0rosok sz\xA0ma hib\xA0s";
const std::string MSG_BAD_FLIGHT = "HIBA: Hib\xA0s j\xA0ratsz\xA0m";

std::string wrong_count(int32_t, int32_t) { return MSG_WRONG_COUNT; }

}  // namespace

void EVAL() {
    // 1. A number the check does not use, then M, the number of flights.
    read_int(TINF);
    const int32_t M = read_int(TINF);
    skip_line(TINF);
    fatal_check();
    // More flights than the table holds is malformed test data: the run ends.
    // A negative M has no flights.
    if (M > MAXFLIGHT) runtime_error(IO_DATA_TOO_LARGE, TINF.offset());
    // 2. The flights, one per line; the cities are kept in 8 bits.
    for (int32_t i = 1; i <= M; ++i) {
        const int32_t from = read_int(TINF);
        const int32_t to = read_int(TINF);
        skip_line(TINF);
        fatal_check();
        FROM[i] = low8(static_cast<uint32_t>(from));
        TO[i] = low8(static_cast<uint32_t>(to));
    }
    // 3.-6. R, the contestant's C, and row 1.
    int32_t R;
    if (!check_first_number(wrong_count, R)) return;
    // 7. R - 1 flights, read without regard to lines, from city 1 on.
    int32_t city = 1;
    for (int32_t j = 1; j < R; ++j) {
        const int32_t f = read_int(COUTF);
        if (io_result() != 0) {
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
