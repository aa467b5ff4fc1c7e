/*
 * Walks both regions in step, a byte per round, and reports the first mismatch or whichever region
 * ends first.
 */
#include "compare.h"

namespace compare {

Difference compare_bytes(Region& ref, Region& out) {
    for (uint64_t n = 1;; ++n) {
        const int a = ref.peek(), b = out.peek();
        if (a < 0 && b < 0) return "";
        // n is the 1-based position of the missing byte.
        if (b < 0) return fewer(Unit::BYTE, n, hex_byte(a));
        if (a < 0) return more(Unit::BYTE, n, hex_byte(b));
        if (a != b) return differ(Unit::BYTE, n, hex_byte(a), hex_byte(b));
        ref.advance();
        out.advance();
    }
}

}  // namespace compare
