// Starting a program in a given directory and waiting for it, with its
// standard output and error caught (the first bytes only: memory stays
// bounded whatever it writes).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system_program.h"

namespace contest {

struct Finished {
    bool started = false;  // false: it could not be started (see output)
    int status = -1;       // exit status, or 128 + the signal that ended it
    int signal = 0;
    std::string output;    // standard output and error, at most `keep` bytes
};

// Runs argv[0] (a path) with the arguments, in dir, standard input empty.
// The program is killed when this process ends (killed or not), so that
// nothing it started goes on writing into a contestant's directory. The
// descriptors of hand go to it as 3, 4, ... (locks it holds with this process).
inline constexpr std::size_t KEEP_OUTPUT = 16384;
Finished run_program(const std::vector<std::string>& argv, const std::string& dir, std::size_t keep = KEEP_OUTPUT,
                     const std::vector<int>& hand = {});

// The first line of a program's output, without its line end, for messages.
std::string first_line(const std::string& output);

// The last line of the output that begins with prefix ("kitrun:"), else its first line.
std::string line_from(const std::string& output, const std::string& prefix);

// The absolute path of this program.
std::string own_path();

}  // namespace contest

namespace contest {

// Where a program named in the configuration is found: a name with a slash
// is a path (relative to the contest directory); a bare name is looked up
// beside this program, then in the system directories (never along PATH:
// see system_program.h). Empty when there is none.
std::string find_program(const std::string& name, const std::string& contest_root);

// What is said of a program that find_program does not find: "the checker chk_x is not installed (...)".
inline std::string not_installed(const std::string& what) {
    return what + " is not installed (beside contest or in " + SYSTEM_BIN_DIRS_TEXT + ")";
}

}  // namespace contest
