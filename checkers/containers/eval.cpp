// chk_containers: the least total movement that gathers the containers of a
// row of slots into one block (row 1), and a first slot of a block that costs
// exactly that much (row 2).
#include <cstdint>

#include "checker.h"
#include "messages.h"

namespace {

constexpr int32_t MAXSLOT = 10001;  // the tables need entry N + 1, at most 10002

// The running tables, kept for the whole run; each test writes entries 0..N + 1
// and reads no other.
int32_t BALROL[MAXSLOT + 2];   // containers in slots 1..i
int32_t JOBBROL[MAXSLOT + 2];  // containers in slots i..N
int32_t BZAR[MAXSLOT + 2];     // cost of closing slots 1..i up against slot i
int32_t JZAR[MAXSLOT + 2];     // cost of closing slots i..N up against slot i

const std::string MSG_FORMAT_ROW2 = MSG_FORMAT + "!";
const std::string MSG_BAD_SLOT = "HIBA: Hib\xA0s sorsz\xA0m!";
const std::string MSG_BAD_FIRST = "HIBA: Hib\xA0s az els\x8B kont\x82nerhely!";

// Sums wrap around in 32 bits: only slot values other than 0 and 1 get that far.
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

}  // namespace

void EVAL() {
    uint8_t slot[MAXSLOT + 3];

    // 1. N, the number of slots, then a line skip. A negative N is an empty
    //    row; one longer than the tables is malformed test data (201).
    const int32_t N = TINF.read_int_line();
    if (N > MAXSLOT) TINF.beyond_tables();
    // 2. The slot values, read without regard to lines, kept in 8 bits.
    for (int32_t i = 1; i <= N; ++i) slot[i] = low8(TINF.read_unsigned());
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
    // 7. K, the contestant's first slot, then a line skip (guarded).
    int32_t K;
    if (!COUTF.read_int_line(K)) {
        WRITEMSG(2, MSG_FORMAT_ROW2);
        return;
    }
    // 8. K must name a slot.
    if (K < 1 || K > N) {
        WRITEMSG(2, MSG_BAD_SLOT);
        return;
    }
    // 9. The boundary entries.
    slot[N + 1] = 0;
    BALROL[0] = 0;
    JOBBROL[N + 1] = 0;
    BZAR[0] = 0;
    JZAR[N + 1] = 0;
    // 10. Up the row: containers and closing costs from the left.
    for (int32_t i = 1; i <= N; ++i) {
        BALROL[i] = add(BALROL[i - 1], slot[i]);
        BZAR[i] = add(BZAR[i - 1], slot[i] == 1 ? 0 : BALROL[i - 1]);
    }
    // 11. Down the row: containers and closing costs from the right.
    for (int32_t i = N; i >= 1; --i) {
        JOBBROL[i] = add(JOBBROL[i + 1], slot[i]);
        JZAR[i] = add(JZAR[i + 1], slot[i] == 1 ? 0 : JOBBROL[i + 1]);
    }
    // A block of M containers from K on that runs past slot N is never right.
    // Once it fits, slots K..N hold at least as many empty slots as there are
    // containers left of K, so the walk below stops by slot N + 1.
    const int32_t M = BALROL[N];
    if (K > N - M + 1) {
        WRITEMSG(2, MSG_BAD_FIRST);
        return;
    }
    // 12. The split: one past the c-th empty slot from K on.
    int32_t c = BALROL[K - 1];
    int32_t p = K;
    while (c > 0) {
        c -= slot[p] == 0;
        ++p;
    }
    // 13. The cost of the block that begins at K.
    const int32_t V = add(BZAR[p - 1], JZAR[p]);
    // 14. It must be the least movement.
    if (V != C) {
        WRITEMSG(2, MSG_BAD_FIRST);
        return;
    }
    // 15. Row 2 is right.
    grade_right(2);
}
