// Grading a unit, step by step: each step does one thing to the unit's
// work and says whether the next may follow. contest grade and contest unit
// grade a contestant's unit with them and record it; contest check grades
// the model solution's unit with the same steps, and the reference outputs
// with the checker's steps alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gradefile.h"
#include "process.h"
#include "unit.h"

namespace contest {

// What the steps of one unit share.
struct UnitWork {
    explicit UnitWork(const Unit& u, std::vector<int> t = {}, int s = 0) : unit(u), tests(std::move(t)), slot(s) {}

    const Unit& unit;
    std::vector<int> tests;  // the tests to run; all when empty
    int slot = 0;            // the runner slot this unit holds
    std::string runner, checker;  // the programs, once found
    Finished ran;            // the runner's end
    Finished checked;        // the checker's end
    std::optional<kit::GradeFile> grades;
    UnitRecord record;       // the state so far and, when a step stops, why
};

// A step: false stops the unit, with its record saying why.
using Step = bool (*)(UnitWork&);

bool find_programs(UnitWork& w);  // the runner and the checker, installed
bool run_tests(UnitWork& w);      // the runner runs the program on the tests
bool run_checker(UnitWork& w);    // the checker grades the outputs into the grade file
bool read_grades(UnitWork& w);    // the grade file read back, as the task's tables give it

inline constexpr Step GRADING_STEPS[] = {find_programs, run_tests, run_checker, read_grades};
// Grading outputs that are already there (the reference outputs).
inline constexpr Step CHECKING_STEPS[] = {run_checker, read_grades};

// Runs the steps in order until one stops. The record's state is GRADED or
// NO_PROGRAM when every step went through.
template <std::size_t N>
void run_steps(UnitWork& w, const Step (&steps)[N]) {
    for (Step s : steps)
        if (!s(w)) return;
}

// Grades a contestant's unit on the given tests (all when empty) with a
// runner slot of this machine and records the result with stamp, the
// fingerprint of its inputs taken before the run. Never throws.
UnitRecord grade_unit(const Unit& u, const std::vector<int>& tests, int slot, const std::string& stamp);

// The runner's command line: the task's limits, the slot, the directories.
std::vector<std::string> runner_command(const std::string& runner, const TaskConfig& task, int slot, bool no_sandbox,
                                        const std::string& tests_dir, const std::string& dir, const std::vector<int>& tests);

}  // namespace contest
