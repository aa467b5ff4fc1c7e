// One unit of work: one contestant and one task. The runner runs the
// contestant's program on the task's tests, then the task's checker grades
// them, both in a directory of their own; what they wrote then goes to the
// contestant's directory at once: the outputs, time files and run records,
// and the grade file. The unit's record (its state, the fingerprint of its
// inputs and of the files it left) is kept in the contest's scratch space.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "contest_file.h"
#include "layout.h"
#include "lock.h"
#include "test_files.h"
#include "unit_states.h"

namespace contest {

struct UnitRecord {
    kit::UnitState state = kit::UnitState::FAILED;
    std::string stamp;    // fingerprint of the inputs it was graded from
    std::string problem;  // why it failed, for a failed unit; for a graded one, what was amiss
    bool no_sandbox = false;  // run without the runner's sandbox
    std::string files;    // fingerprint of the grade file and run records it left
    std::string regrade_problem;  // why the last grading failed; the grades are the earlier ones
    bool compiled = false;    // its program was compiled from a source and delivered as <task>.exe
    std::string program;      // fingerprint of that program, which tells it from one handed in
    std::string compile_log;  // the compiler's first lines, for a compile error
};

struct Unit {
    const Layout* layout;
    std::string contestant;
    const TaskConfig* task;
    const ContestTask* block;  // the task's block of verseny.dat
    bool no_sandbox = false;
    std::filesystem::path dir;  // where the program is and the unit's files go

    std::filesystem::path program() const { return dir / kit::program_file(task->name); }
    std::filesystem::path grade_file() const { return dir / kit::grade_file(task->name); }
    std::filesystem::path record_file() const { return layout->unit_record(contestant, task->name); }
    std::filesystem::path run_record(int test) const { return dir / kit::run_record_file(task->name, test); }
    std::string label() const { return contestant + "/" + task->name; }
};

// The contestant's unit of a task, in the contestant's directory.
Unit contestant_unit(const Layout& layout, const std::string& contestant, const TaskConfig& task,
                     const ContestTask* block, bool no_sandbox);

// The fingerprint of everything the unit's grades follow from, as it is now:
// the task's configuration, the contest description, the task's test files,
// the contestant's program (or the source compiled into it, with the
// language's settings and the compiler) and the checker program (found as a
// run finds it).
std::string unit_stamp(const Unit& u);

// The fingerprint of the files a graded unit left in the contestant's
// directory that its results are read from: the grade file and run records.
std::string files_stamp(const Unit& u);
// The same, with the run records' fingerprints as taken while reading them
// (read_fingerprinted): one of each of the unit's tests.
std::string files_stamp(const Unit& u, const std::vector<std::string>& run_records);
// How many run records a graded unit leaves: one a test.
int run_records(const Unit& u);

// The record the unit's last run left, if any and readable.
std::optional<UnitRecord> read_record(const Unit& u);

// Writes the unit's record; an interrupted unit leaves none. A record that
// cannot be written fails the unit.
UnitRecord write_record(const Unit& u, UnitRecord rec);

// True when the unit was graded from inputs of this fingerprint and its
// files are the ones it left.
bool unit_current(const Unit& u, const std::string& stamp);

// Set from a signal handler: the run was interrupted (Ctrl-C).
bool interrupted();
void watch_interrupts();
void note_interrupt();

}  // namespace contest
