// chk_gifts: the least number of changes of receivers after which every person
// receives exactly one gift (row 1), and the contestant's list of changes
// (row 2), applied and checked for a person with two gifts.
#include <cstdint>

#include "checker.h"
#include "messages.h"

namespace {

constexpr int32_t MAXPERSON = 10000;

// Entries 1..N are written by each test before they are read; no other is read.
int16_t RECEIVER[MAXPERSON + 1];      // as the test input gives them
int16_t NEW_RECEIVER[MAXPERSON + 1];  // after the contestant's changes
int16_t MARK[MAXPERSON + 1];          // r once person r was met as a receiver

const std::string MSG_BAD_CHANGE = "HIBA: Hib\xA0s m\xA2" "dos\xA1t\xA0s";

std::string two_gifts_message(int32_t r) {
    return cut255("HIBA: " + INTTOSTR(r) + " k\x82tszer kapna aj\xA0nd\x82kot");
}

}  // namespace

void EVAL() {
    // 1. N, the number of persons, then a line skip. A negative N has no
    //    persons; more than the tables hold is malformed test data (201).
    const int32_t N = TINF.read_int_line();
    if (N > MAXPERSON) TINF.beyond_tables();
    // 2. The receivers, read without regard to lines, kept in 16 bits. A
    //    receiver is judged as stored: 65537 is person 1 when N >= 1, while
    //    0, 65536 or -1 name nobody, which is malformed test data (201).
    for (int32_t i = 1; i <= N; ++i) {
        RECEIVER[i] = low16(TINF.read_int());
        if (RECEIVER[i] < 1 || RECEIVER[i] > N) TINF.beyond_tables();
        MARK[i] = 0;
    }
    // 3. R, then a line skip (fatal).
    const int32_t R = TOUTF.read_int_line();
    // 4. The contestant's C, then a line skip (guarded).
    int32_t C;
    if (!COUTF.read_int_line(C)) {
        WRITEMSG(1, MSG_FORMAT);
        return;
    }
    // 5. A wrong C names both values.
    if (C != R) {
        WRITEMSG(1, wrong_value_message(R, C));
        return;
    }
    // 6. Row 1 is right.
    grade_right(1);
    // 7. The contestant's changes go to a copy (entries past N are never read).
    for (int32_t i = 1; i <= N; ++i) NEW_RECEIVER[i] = RECEIVER[i];
    // 8. R change lines, each checked as soon as it is read.
    for (int32_t j = 1; j <= R; ++j) {
        int32_t a, b;
        if (!COUTF.read_int(a) || !COUTF.read_int_line(b)) {
            WRITEMSG(2, MSG_FORMAT);
            return;
        }
        if (a < 1 || a > N || b < 1 || b > N || a == b) {
            WRITEMSG(2, MSG_BAD_CHANGE);
            return;
        }
        NEW_RECEIVER[a] = static_cast<int16_t>(b);
    }
    // 9. The first receiver met a second time, in the order of the givers.
    for (int32_t i = 1; i <= N; ++i) {
        const int16_t r = NEW_RECEIVER[i];
        if (MARK[r] != 0) {
            WRITEMSG(2, two_gifts_message(r));
            return;
        }
        MARK[r] = r;
    }
    // 10. Row 2 is right.
    grade_right(2);
}
