// Runs without the sandbox (--no-sandbox, trusted programs only): the
// program runs as the caller in a temporary working directory, limited by
// resource limits alone, timed by wait4; every run warns about it.
#pragma once

#include <memory>

#include "runner.h"

std::unique_ptr<Runner> make_direct_runner(const kit::RunLimits& limits);
