// The starter of a unit's sandbox: pid 1 of one sandbox in which every test
// of a unit runs, one after another, so that the sandbox is made once. It
// first reports READY and, at the go, EXITED with status 0, as the probe
// does: the sandbox is made. Then each run: the runner sends PREPARE with the run's standard output and error
// (fresh pipes); the starter makes the program's process (its limits set,
// its working directory the fresh one the runner has mounted over the box,
// its input the test input bound there) and reports READY; at the runner's
// go the program starts. When the program ends, every process left is
// killed and waited for, and then the end is reported, so nothing of one
// run is alive in the next. What a program could change of the starter
// (its resource limits, priority, scheduling, CPUs: another process of the
// same uid may) is compared before each report: a change ends the starter
// with the report EXITED_LAST, and the runner makes a new sandbox.
#pragma once

#include "run_limits.h"

namespace unit_starter {

inline constexpr char PREPARE = 'p';

// Serves runs until the runner closes the go channel (a socket: PREPARE
// brings the two descriptors). program and input: paths inside.
[[noreturn]] void supervise(int report_fd, int go_fd, const kit::RunLimits& limits, const char* program,
                            const char* input);

// Sends PREPARE with the run's standard output and error. False when the
// starter is gone.
bool prepare(int go_fd, int out, int err);

}  // namespace unit_starter
