// Runs in the sandbox: bwrap as the slot's own unprivileged uid, in the
// slot's control group, on a fresh size-capped working directory.
#pragma once

#include <memory>

#include "cgroup.h"
#include "runner.h"

// Checks that this machine can sandbox (root, bwrap, control groups, user
// namespaces, the slot free), makes the slot's private directory, and runs
// one probe through the whole sandbox, unless one succeeded on the slot in
// the same machine state (probe_memory.h). Throws Unavailable.
std::unique_ptr<Runner> make_sandbox_runner(const kit::RunLimits& limits);

// The next sandbox runner of the slot makes its probe.
void forget_probe(int slot);
