// Grading a unit with an organiser's checker: contest does what the kit's
// library does for a kit checker (the time file's time or outcome code, the
// row-1 message of a missing program or test file) and runs the organiser's
// checker once per test that has all its files, then writes the grade file.
#pragma once

#include "unit_steps.h"

namespace contest {

// A step of run_checker for a task graded by an organiser's checker: the
// grade file in the work directory, or the unit failed when the checker
// failed on a test (its message in the unit's problem).
bool grade_with_organiser_checker(UnitWork& w);

}  // namespace contest
