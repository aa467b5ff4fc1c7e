// What each of the kit's checkers grades: how many criterion rows, and which
// of them the reference output answers (a count, when the other rows are
// judged from the test input). contest check reads it from here; a checker
// added to the kit adds its row to CHECKERS.
#pragma once

#include <string_view>

namespace kit {

struct CheckerInfo {
    std::string_view program;  // "chk_answer"
    int min_rows, max_rows;    // the criterion rows it grades: as many as the task has, within these
    int reference_rows;        // rows 1..reference_rows are answered by the reference output
    std::string_view options = "";  // contest.toml's table of its options, for one that takes options
};

inline constexpr CheckerInfo CHECKERS[] = {
    {"chk_containers", 2, 2, 1},  // row 1 the least movement; row 2 the first slot, judged from the test input
    {"chk_gifts", 2, 2, 1},       // row 1 the number of changes; row 2 the list, judged from the test input
    {"chk_flights", 2, 2, 1},     // row 1 the number of cities; row 2 the journey, judged from the test input
    {"chk_indices", 2, 2, 2},     // the count and the item numbers
    {"chk_choice", 1, 1, 1},
    {"chk_pair", 2, 2, 2},
    {"chk_number", 1, 1, 1},
    {"chk_answer", 1, 1, 1},
    {"chk_compare", 1, 3, 3, "compare"},  // the whole output, or row r on line r; the reference answers every row
};

// The checker of this program file name (no directory), if it is one of the kit's.
inline const CheckerInfo* find_checker(std::string_view program) {
    for (const CheckerInfo& c : CHECKERS)
        if (c.program == program) return &c;
    return nullptr;
}

}  // namespace kit
