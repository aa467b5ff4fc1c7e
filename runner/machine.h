// What kitrun needs before it runs anything: the slot, held while the runs
// last, and the runner this machine gives.
#pragma once

#include <memory>
#include <string>

#include "fd.h"
#include "runner.h"

// kitrun ends with this exit status (kitrun_protocol.h) and message.
struct Stop {
    int status;
    std::string message;
};

struct Machine {
    Fd slot;
    std::unique_ptr<Runner> runner;
};

// Root runs programs as the slot's uid, with or without the sandbox. Throws
// Stop when the machine cannot run programs or the slot is in use.
Machine take_machine(const kit::RunLimits& limits, bool no_sandbox);

