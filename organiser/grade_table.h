// A task's results table as contest fills it for an organiser's checker, and
// the grade file printed from it byte for byte as the kit's checkers print
// theirs: grade lines, message lines, the times line, CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace contest {

struct GradeTable {
    // Every grade 0, every message empty, every time -1 (a test never run).
    GradeTable(int crits, int tests);

    int crits, tests;
    std::vector<std::vector<int16_t>> grades;        // [row - 1][test - 1]
    std::vector<std::vector<std::string>> messages;  // [row - 1][test - 1], code page bytes
    std::vector<int32_t> times;                      // [test - 1]

    // Sets a message, cut to the kit's 80 bytes.
    void message(int row, int test, std::string_view text);
};

std::string grade_file_bytes(const GradeTable& t);

}  // namespace contest
