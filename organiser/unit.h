// One unit of work: one contestant and one task. The runner runs the
// contestant's program on the task's tests, then the task's checker grades
// them in the contestant's directory; everything it writes lies there:
// the runner's outputs, time files and run records, the grade file, and the
// unit's record <task>.unit (its state and the fingerprint of its inputs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "contest_file.h"
#include "layout.h"
#include "lock.h"

namespace contest {

enum class UnitState { GRADED, NO_PROGRAM, FAILED, INTERRUPTED };

const char* state_name(UnitState s);  // "graded", "no program", "failed", "interrupted"

struct UnitRecord {
    UnitState state = UnitState::FAILED;
    std::string stamp;    // fingerprint of the inputs it was graded from
    std::string problem;  // why it failed, for a failed unit
    bool no_sandbox = false;  // run without the runner's sandbox
};

struct Unit {
    const Layout* layout;
    std::string contestant;
    const TaskConfig* task;
    const ContestTask* block;  // the task's block of verseny.dat
    bool no_sandbox = false;

    std::filesystem::path dir() const { return layout->contestant(contestant); }
    std::filesystem::path file(const std::string& ext) const { return dir() / (task->name + ext); }
    std::string label() const { return contestant + "/" + task->name; }
};

// The fingerprint of everything the unit's grades follow from, as it is now:
// the task's configuration, the contest description, the task's test files,
// the contestant's program and the checker program (found as a run finds it).
std::string unit_stamp(const Unit& u);

// The record the unit's last run left, if any and readable.
std::optional<UnitRecord> read_record(const Unit& u);

// True when the unit was graded from inputs of this fingerprint and its grade file is there.
bool unit_current(const Unit& u, const std::string& stamp);

// The runner's command line: the task's limits, the slot, the directories.
std::vector<std::string> runner_command(const std::string& runner, const TaskConfig& task, int slot, bool no_sandbox,
                                        const std::string& tests_dir, const std::string& dir, const std::vector<int>& tests);

// Runs the unit on the given tests (all when empty) with a runner slot of
// this machine and records the result with stamp, the fingerprint of its
// inputs taken before the run. The slot's lock and the unit's (unit_lock.h)
// are handed to the runner, the unit's to the checker. Never throws.
UnitRecord run_unit(const Unit& u, const std::vector<int>& tests, const Slot& slot, const FileLock& unit_lock,
                    const std::string& stamp);

// Set from a signal handler: the run was interrupted (Ctrl-C).
bool interrupted();
void watch_interrupts();

}  // namespace contest
