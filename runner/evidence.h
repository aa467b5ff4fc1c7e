// What the runner saw of one run, and the outcome it makes of that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run_limits.h"
#include "outcome.h"

struct Evidence {
    uint64_t cpu_ns = 0;                 // of every process of the run
    uint64_t wall_ns = 0;                // from the start until the last process ended
    std::optional<uint64_t> peak_bytes;  // peak memory, when the machine tells
    uint64_t oom_kills = 0;              // processes the memory limit killed
    bool files_fill_memory = false;      // the program and its input alone fill the memory limit: not run
    std::optional<int> wait_status;      // how the program ended, as its parent saw it
    std::optional<int> exec_errno;       // the program could not be started
    bool starter_lost = false;           // the starter ended after starting the program, without its report
    outcome::Code stopped_for = outcome::OK;  // the limit at which the runner ended the run
    bool output_over = false;            // standard output or the output file beyond the output limit
    bool dir_full = false;               // the working directory filled up
    std::string stderr_tail;             // the last bytes of standard error
    bool stderr_cut = false;             // earlier bytes of standard error were dropped
    std::string sandbox_problem;         // what failed in the sandbox itself
};

struct Verdict {
    outcome::Code code;
    std::string reason;  // one line for the run record
};

// The outcome, from the strongest evidence down: the sandbox's own failure,
// the memory limit's kills, the limit the runner stopped the run at, CPU
// time beyond the limit, output beyond its limit, then how the program ended.
Verdict judge(const Evidence& e, const kit::RunLimits& limits);

// The recorded CPU time: whole milliseconds, rounded down.
inline int64_t cpu_ms(const Evidence& e) { return static_cast<int64_t>(e.cpu_ns / 1000000); }
