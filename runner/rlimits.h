// The resource limits a contestant's program starts with. In the sandbox
// they are only a backstop behind the control group; without it they are
// the limits.
#pragma once

#include "run_limits.h"

// The sandbox's own processes beside the program's: bwrap and the starter.
constexpr int64_t SANDBOX_PROCESSES = 2;

// Sets them on the calling process (between fork and exec: async-signal-safe).
// sandboxed: the address space is left room above the memory limit, so the
// control group's limit is what a program meets; without the sandbox the
// address space is the memory limit. Returns false with errno set on failure.
bool apply_rlimits(const kit::RunLimits& limits, bool sandboxed);
