// Grading a unit, step by step: each step does one thing to the unit's
// work and says whether the next may follow. contest grade and contest unit
// grade a contestant's unit in a directory of its own and deliver what it
// made to the contestant's directory at once; contest check grades the model
// solution's unit in its scratch directory, and the reference outputs with
// the checker's steps alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gradefile.h"
#include "lock.h"
#include "platform.h"
#include "process.h"
#include "unit.h"

namespace contest {

// What the steps of one unit share.
struct UnitWork {
    UnitWork(const Unit& u, std::filesystem::path where, std::vector<int> t = {}, int s = 0)
        : unit(u), work(std::move(where)), tests(std::move(t)), slot(s) {}

    const Unit& unit;
    std::filesystem::path work;   // where the runner and the checker run
    std::vector<int> tests;       // the tests to run; all when empty
    int slot = 0;                 // the runner slot this unit holds
    std::vector<int> runner_locks, checker_locks;  // lock descriptors handed to them, held while they run
    std::string runner, checker;  // the programs, once found
    Finished ran;                 // the runner's end
    Finished checked;             // the checker's end
    std::optional<kit::GradeFile> grades;
    UnitRecord record;            // the state so far and, when a step stops, why
    bool touched = false;         // the contestant's directory was changed

    std::filesystem::path file(const std::string& name) const { return work / name; }
};

// A step: false stops the unit, with its record saying why.
using Step = bool (*)(UnitWork&);

bool find_programs(UnitWork& w);  // the runner and the checker, installed
bool stage(UnitWork& w);          // the program (and the earlier outputs of the tests not run) into the work directory
bool compile(UnitWork& w);        // a source handed in, compiled in the sandbox into the program (compile_step.cpp)
bool run_tests(UnitWork& w);      // the runner runs the program on the tests
// The checker grades the outputs into the grade file: the one place that
// picks how: a kit checker with the task's options, or the organiser's checker.
bool run_checker(UnitWork& w);
bool read_grades(UnitWork& w);    // the grade file read back, as the task's tables give it
bool deliver(UnitWork& w);        // what the unit made, into the contestant's directory

// A contestant's unit, graded apart and delivered whole.
inline constexpr Step GRADING_STEPS[] = {find_programs, stage, compile, run_tests, run_checker, read_grades, deliver};
// A unit whose program or source already lies in its work directory (contest check's model solution).
inline constexpr Step TRIAL_STEPS[] = {find_programs, compile, run_tests, run_checker, read_grades};
// Grading outputs that are already there (the reference outputs).
inline constexpr Step CHECKING_STEPS[] = {run_checker, read_grades};

// For the steps: whether the unit was interrupted (and then so marked); a
// unit that stops with this problem; what the runner's end says when it
// did not run.
bool cut_short(UnitWork& w, const Finished& f);
bool stop(UnitWork& w, std::string problem);
std::string runner_problem(const Finished& r);

// Runs the steps in order until one stops. The record's state is GRADED or
// NO_PROGRAM when every step went through.
template <std::size_t N>
void run_steps(UnitWork& w, const Step (&steps)[N]) {
    for (Step s : steps)
        if (!s(w)) return;
}

// Grades a contestant's unit on the given tests (all when empty) with a
// runner slot of this machine and records the result with stamp, the
// fingerprint of its inputs taken before the run. A unit that fails keeps
// the grades of its last grading, if it has any, marked as not regraded.
// The slot's lock and the unit's (unit_lock.h) are handed to the runner,
// the unit's to the checker. Never throws.
UnitRecord grade_unit(const Unit& u, const std::vector<int>& tests, const Slot& slot, const FileLock& unit_lock,
                      const std::string& stamp);

// Copies a regular file; false when there is no file of that name. Throws
// kit::FileProblem for a name that leads to anything else, which is never
// opened (with REFUSE, also a link).
bool copy_in(const std::filesystem::path& from, const std::filesystem::path& to, platform::Links links);

// The runner's command line: the task's limits, the slot, the directories.
std::vector<std::string> runner_command(const std::string& runner, const TaskConfig& task, int slot, bool no_sandbox,
                                        const std::string& tests_dir, const std::string& dir, const std::vector<int>& tests);

}  // namespace contest
