// The first process inside the sandbox (pid 1 of its pid namespace): starts
// the contestant's program with its resource limits, waits for it and
// reports to the runner how it ended, in its parent's own words (a signal is
// not an exit status). When it ends, the kernel ends every process left in
// the namespace. A program cannot signal or trace it: pid 1 ignores signals
// it has no handler for, and it is not dumpable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run_limits.h"

namespace starter {

// The argument that makes kitrun the starter, and the one that makes it only
// report success (the probe that the sandbox can be made).
inline constexpr const char* START = "--sandbox-start";
inline constexpr const char* PROBE = "--sandbox-probe";
// As START, with the program's whole argument list after the limits (kitrun --tool).
inline constexpr const char* TOOL = "--sandbox-tool";
// The starter of a unit's sandbox (unit_starter.h): the program and its
// input after the limits; one run of the program for each PREPARE.
inline constexpr const char* UNIT = "--sandbox-unit";

// The reports on the report pipe, 8 bytes each: first READY, when the
// sandbox is made and the program's process waits for one byte on the go
// pipe before it execs the program (so the runner's meters start there);
// then how the program ended.
struct Report {
    int32_t kind;   // READY, EXITED or EXEC_FAILED
    int32_t value;  // the wait status, or errno of the exec
};
inline constexpr int32_t READY = 3;
inline constexpr int32_t EXITED = 1;
inline constexpr int32_t EXEC_FAILED = 2;
// As EXITED, and the unit's starter ends after it: the program changed what
// the next run would inherit from the starter.
inline constexpr int32_t EXITED_LAST = 4;

// The starter's arguments after kitrun's path: mode, report and go fds,
// limits, program, and in the TOOL mode the program's further arguments.
std::vector<std::string> arguments(const char* mode, int report_fd, int go_fd, const kit::RunLimits& limits,
                                   const std::string& program, const std::vector<std::string>& args = {});

// Makes this process a starter: no process of the program's uid may trace
// or read it, and the report and go descriptors close when a program starts.
void settle_in(int report_fd, int go_fd);

// What the program's process is handed beyond its limits: standard output
// and error to put in place (closed here once it has them), and the test
// input to open as standard input in the box's working directory. None: it
// keeps the starter's own.
struct ChildFiles {
    int out = -1, err = -1;
    const char* input = nullptr;
};

// One run of the program (argv[0] its path): its process made and limited,
// READY reported, the go awaited in it, then its end (EXEC_FAILED with the
// exec's errno, or EXITED with its wait status), reaping orphans on the way.
Report run_program(int report_fd, int go_fd, const kit::RunLimits& limits, char* const* argv, const ChildFiles& files);

// Writes one report.
void report(int fd, int32_t kind, int32_t value);

// Waits for the runner's go (one byte); false when the runner is gone without it.
bool go_given(int go_fd);

// Runs the starter when argv asks for it (argv[1] is START, PROBE, TOOL or UNIT); never returns then.
void main_if_asked(int argc, char** argv);

}  // namespace starter
