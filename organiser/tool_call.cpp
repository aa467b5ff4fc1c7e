/*
 * Runs one tool under kitrun with the place's limits, slot, locks and sandbox choice, reads back
 * the record kitrun wrote, and removes that record.
 */
#include "tool_call.h"

#include <filesystem>

#include "kitrun_protocol.h"
#include "regular_file.h"
#include "unit_steps.h"

namespace contest {

namespace {

constexpr std::size_t MAX_RECORD = 1 << 20;  // far above what kitrun writes: it keeps 64 KiB of each stream

}  // namespace

std::vector<std::string> limit_args(const kit::RunLimits& limits) {
    std::vector<std::string> args;
    // Each limit becomes an option followed by its value, in kit::LIMITS order.
    for (const kit::LimitInfo& l : kit::LIMITS) args.insert(args.end(), {l.option, std::to_string(limits.*l.field)});
    return args;
}

ToolCall call_tool(const ToolPlace& place, const kit::ToolRequest& request) {
    ToolCall c;
    c.kitrun = run_program(kit::tool_command(place.runner, limit_args(place.limits), place.slot, place.no_sandbox, request),
                           place.dir, KEEP_OUTPUT, place.locks);
    // When kitrun did not end with RAN there is no record to read, only the reason derived from
    // its end.
    if (c.kitrun.status != kitrun_exit::RAN) {
        c.problem = runner_problem(c.kitrun);
        return c;
    }
    try {
        // An absent record is parsed as empty text, and any parse or read exception becomes the
        // problem. Links at the record's path are refused.
        c.result = kit::parse_tool_result(kit::read_regular(request.record, MAX_RECORD, platform::Links::REFUSE).value_or(""));
    } catch (const std::exception& e) {
        c.problem = std::string("the runner's record: ") + e.what();
    }
    std::error_code ec;
    // The record is removed whether or not it parsed, so a later call never reads a stale one.
    std::filesystem::remove(request.record, ec);
    return c;
}

}  // namespace contest
