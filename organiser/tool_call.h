// contest's side of kitrun's tool mode (tool_run.h): one tool run with its
// limits on a runner slot, and kitrun's record of it read back. The compile
// step and an organiser's checker run through it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "run_limits.h"
#include "tool_run.h"

namespace contest {

// Where and how a tool runs: kitrun, the limits, the runner slot, the locks
// handed to kitrun (the slot's first, as descriptor 3), the directory kitrun
// starts in, and whether without the sandbox.
struct ToolPlace {
    std::string runner;
    kit::RunLimits limits;
    int slot = 0;
    std::vector<int> locks;
    std::string dir;
    bool no_sandbox = false;
};

struct ToolCall {
    Finished kitrun;                        // kitrun's own end
    std::optional<kit::ToolResult> result;  // its record, when it wrote one
    std::string problem;                    // else why there is none
};

// kitrun's options for the limits: {"--cpu-ms", "1000", ...}.
std::vector<std::string> limit_args(const kit::RunLimits& limits);

// Runs the request through kitrun and reads its record (which is removed).
ToolCall call_tool(const ToolPlace& place, const kit::ToolRequest& request);

}  // namespace contest
