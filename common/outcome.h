// How a run of a contestant's program ended: the second value of the time
// file the runner writes, which a checker records in place of the time when
// it is negative, and the names shown for it. -1 stays free: in a grade file
// it is the time of a test that was never run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace outcome {

enum Code : int32_t {
    OK = 0,                 // exit status 0, within every limit
    TIME_LIMIT = -2,        // CPU time above the limit
    WALL_LIMIT = -3,        // wall time above the limit (sleeping, waiting)
    MEMORY_LIMIT = -4,      // killed by the memory limit
    OUTPUT_LIMIT = -5,      // output or working directory above its limit
    RUNTIME_ERROR = -6,     // non-zero exit status or killed by a signal
    SANDBOX_FAILURE = -7,   // the sandbox could not run the program
};

struct Info {
    Code code;
    std::string_view name;   // short name: OK, TLE, ...
    std::string_view title;  // what it means
};

inline constexpr Info ALL[] = {
    {OK, "OK", "ended normally"},
    {TIME_LIMIT, "TLE", "time limit exceeded"},
    {WALL_LIMIT, "WLE", "wall time limit exceeded"},
    {MEMORY_LIMIT, "MLE", "memory limit exceeded"},
    {OUTPUT_LIMIT, "OLE", "output limit exceeded"},
    {RUNTIME_ERROR, "RTE", "run-time error"},
    {SANDBOX_FAILURE, "SBX", "sandbox failure"},
};

// The time a grade file holds for a test that was never run (no time file).
inline constexpr int32_t NOT_RUN = -1;

// The outcome a time file's second value or a recorded time names, if any.
inline std::optional<Info> find(int32_t value) {
    for (const Info& i : ALL)
        if (i.code == value) return i;
    return std::nullopt;
}

// What a grade file's recorded time of a test says of its run: "OK" for a
// time, the outcome's name for its code, "not run" for -1, "unknown" for
// any other negative value.
inline std::string_view of_recorded_time(int32_t time) {
    if (time >= 0) return "OK";
    if (time == NOT_RUN) return "not run";
    if (const auto i = find(time)) return i->name;
    return "unknown";
}

}  // namespace outcome
