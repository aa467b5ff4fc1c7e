// What a contestant handed in for a task: a source of one of the contest's
// languages, compiled for the unit, or a program <task>.exe run as it is.
#pragma once

#include <filesystem>
#include <string>

#include "hashing.h"
#include "unit.h"

namespace contest {

struct Submission {
    const Language* language = nullptr;  // the source to compile; none: <task>.exe as handed in, if any
    std::filesystem::path source;        // the source, in the unit's directory
    std::string note;                    // for the organiser: what was handed in and is not used, and why
};

// The first language (in the configuration's order) whose source stands in
// the unit's directory, whatever it is (a link or a FIFO is then a compile
// error). A <task>.exe beside it is left unused unless the contest runs
// executables; the program an earlier grading compiled does not count as one.
Submission find_submission(const Unit& u);

// Adds to the unit's fingerprint what its program follows from: the source,
// the language's settings, the compiler's path and version and its limits;
// or the program handed in.
void add_submission(Hasher& h, const Unit& u);

// The fingerprint of a file as a unit's record keeps it.
std::string file_stamp(const std::filesystem::path& p);

}  // namespace contest
