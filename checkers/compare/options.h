// The options of chk_compare: how the outputs are compared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compare {

enum class Mode {
    TOKENS,  // white space of any kind and amount separates the tokens
    LINES,   // each line as a whole, trailing blanks and the line end style ignored
    BYTES,   // byte for byte
};

struct Options {
    Mode mode = Mode::TOKENS;
    // Tokens that are numbers on both sides are compared as numbers, within
    // the tolerances; without them every token is compared as text.
    bool numbers = false;
    double abs = 0;  // absolute tolerance
    double rel = 0;  // relative tolerance, of the reference value
    bool ignore_case = false;  // ASCII letters
};

// The options of this run, set from the command line before the first test.
extern Options OPTIONS;

// Reads the options (the arguments before the test directory and the task
// name) into options; returns what is wrong with them, empty when nothing is.
std::string parse_options(const std::vector<std::string_view>& args, Options& options);

// The command line, for the usage line.
inline const char USAGE[] =
    "usage: chk_compare [--mode=tokens|lines|bytes] [--abs=X] [--rel=X] [--ignore-case] <test directory> <task name>";

}  // namespace compare
