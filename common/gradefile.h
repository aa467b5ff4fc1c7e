// Reading a grade file back: its layout (criterion rows C and tests N) given
// or inferred, every line checked against the exact form a checker writes.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "table_limits.h"

namespace kit {

// A file or command-line problem; what() is the whole explanation.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct GradeShape {
    int crits = 0;
    int tests = 0;
};

struct GradeFile {
    int crits = 0;
    // False only for a file without tests read without the contest
    // description: any number of empty grade lines fits such a file.
    bool crits_known = true;
    int tests = 0;
    std::vector<std::vector<int>> grades;            // [row - 1][test - 1]
    std::vector<std::vector<std::string>> messages;  // [row - 1][test - 1], the bytes as written
    std::vector<int32_t> times;                      // [test - 1]
    // What the reader had to choose: a grade line that can be read in more
    // than one way, and the reading shown.
    std::vector<std::string> notes;
};

// "1 test", "2 tests": n with the word for one or for many.
std::string count_of(long n, const char* one, const char* many);

// The bytes of a grade file; refuses anything but a regular file, and files
// far larger than any grade file.
std::string read_grade_bytes(const std::string& path);

// Parses the bytes with the given layout, or infers it when none is given.
// Throws Error naming the first line that does not fit.
GradeFile parse_grade_file(std::string_view bytes, std::optional<GradeShape> layout);

}  // namespace kit
