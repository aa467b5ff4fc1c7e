// The contest description verseny.dat: the one reader of it, used by the
// checkers' start-up and by every other program of the kit.
//
// It reads by the reading rules (every read a fatal read, as a checker reads
// it) and stops at the first failure, which it hands back as a value: the
// I/O code and byte offset a checker ends with, and the line and what was
// expected there, for a program that reports it and goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ContestTask {
    std::string name;     // the name line, at most 255 bytes, blanks included
    uint64_t offset = 0;  // the byte offset where the name line begins
    int line = 0;         // the line of the name in the file (read_contest only)
    double real = 0;      // kept, never used
    int16_t tests = 0;    // low 16 bits of the number read
    int16_t crits = 0;
    // [row - 1][test - 1]; filled only for a block within the kit's tables
    // (at most 20 tests and 3 criteria), empty otherwise.
    std::vector<std::vector<int16_t>> points;

    bool within_tables() const;
};

// The fault code of a contest description that cannot be opened, and the
// checker's exit status for it; every other code is an I/O code.
constexpr uint16_t CONTEST_NOT_OPENED = 1;

struct ContestFault {
    uint16_t code = 0;      // the checker's exit status: CONTEST_NOT_OPENED, 106, 201, ...
    uint64_t offset = 0;    // the byte offset of the failure, the report's address
    int line = 0;           // the line of the failure, from 1 (read_contest only)
    std::string expected;   // what was due there, e.g. "the number of tests of task block 2"
    std::string describe(const std::string& path) const;  // "<path>: line 7: <expected>: ..."
};

// What the reading passed over that an organiser would want to know: a
// value kept in 16 bits that does not fit them, negative points, a row that
// ends with the file, data after the values of a line. The reading is the
// same with or without them.
struct ContestNote {
    uint64_t offset = 0;  // where the value or the ignored data begins
    int line = 0;         // its line (read_contest only)
    std::string what;     // "the points of criterion 1 of task block 2: 65546 is read as 10"
};

struct Contest {
    std::vector<ContestTask> tasks;  // in the order of the file, every block read whole
    std::optional<ContestFault> fault;
    std::vector<ContestNote> notes;  // in the order of the file

    // The task as a checker loads it: the last block of that name, or none.
    const ContestTask* find(const std::string& name) const;
};

// Reads the contest description at path, in one pass: places are byte
// offsets, every line 0. When task is given, a block of that name beyond the
// kit's tables ends the reading with code 201 right after its criteria line,
// as the checker of that task does. The program-wide I/O status is 0 again
// on return. A checker's start-up reads it so.
Contest scan_contest(const std::string& path, const std::optional<std::string>& task = std::nullopt);

// scan_contest, then a second pass over the file numbers the lines of every
// block and of the fault, for a program that reports them.
Contest read_contest(const std::string& path, const std::optional<std::string>& task = std::nullopt);
