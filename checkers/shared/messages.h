// Messages the checkers share, as code page 852 bytes (á = A0, é = 82).
#pragma once

#include <cstdint>
#include <string>

#include "checker.h"

inline const std::string MSG_RIGHT = "HELYES";
inline const std::string MSG_FORMAT = "HIBA: Output form\xA0tum hiba";
inline const std::string MSG_WRONG = "HIBA: Hib\xA0s kimenet";

// "HIBA: Hibás kimenet, a megoldás <expected> és nem <received>"
inline std::string wrong_value_message(int32_t expected, int32_t received) {
    return cut255("HIBA: Hib\xA0s kimenet, a megold\xA0s " + INTTOSTR(expected) + " \x82s nem " + INTTOSTR(received));
}

// Grade 1 and "HELYES" on a row.
inline void grade_right(int16_t row) {
    GRADE(row, 1);
    WRITEMSG(row, MSG_RIGHT);
}
