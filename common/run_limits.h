// The limits of one run of a contestant's program, each defined once: its
// contest.toml key (also its key in the run record), its kitrun option, its
// unit, range and default, and what it is in bytes. kitrun's options, the
// sandbox's starter, the run record and contest.toml's reader all take them
// from LIMITS, so a value one accepts the others accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

struct RunLimits {
    int64_t cpu_ms = 0;      // CPU time, inclusive
    int64_t wall_ms = 0;     // wall time, inclusive
    int64_t memory_mib = 0;  // memory of the whole run
    int64_t output_kib = 0;  // standard output, the output file, any one file
    int64_t disk_kib = 0;    // what the program may add to its working directory
    int64_t processes = 0;   // processes and threads at once
    int slot = 0;            // not a limit: the parallel slot of the run, its own uid and control groups

    // Every limit at its default (the wall time's follows the CPU time's).
    static RunLimits defaults();

    uint64_t memory_bytes() const { return static_cast<uint64_t>(memory_mib) << 20; }
    uint64_t output_bytes() const { return static_cast<uint64_t>(output_kib) << 10; }
    uint64_t disk_bytes() const { return static_cast<uint64_t>(disk_kib) << 10; }
};

struct LimitInfo {
    const char* key;     // contest.toml and the run record: "cpu_ms"
    const char* option;  // kitrun: "--cpu-ms"
    const char* help;    // what it limits, with its unit
    int64_t min, max;
    int64_t fallback;    // the default; 0 for the wall time, which follows the CPU time
    int64_t RunLimits::*field;
};

inline constexpr LimitInfo LIMITS[] = {
    {"cpu_ms", "--cpu-ms", "CPU time limit per test, milliseconds", 1, 86400000, 1000, &RunLimits::cpu_ms},
    {"wall_ms", "--wall-ms", "wall time limit per test, milliseconds (default 3 x CPU + 1000)", 1, 86400000, 0,
     &RunLimits::wall_ms},
    {"memory_mib", "--memory-mib", "memory limit, MiB", 4, int64_t{1} << 20, 256, &RunLimits::memory_mib},
    {"output_kib", "--output-kib", "output limit (standard output, the output file), KiB", 0, int64_t{1} << 30, 65536,
     &RunLimits::output_kib},
    {"disk_kib", "--disk-kib", "what the program may write into its working directory, KiB", 0, int64_t{1} << 30,
     65536, &RunLimits::disk_kib},
    {"processes", "--processes", "processes and threads at once", 1, 4096, 64, &RunLimits::processes},
};

// The wall time limit when none is given: room for waiting on top of the CPU time.
inline int64_t default_wall_ms(int64_t cpu_ms) { return 3 * cpu_ms + 1000; }

// The limit of this contest.toml key, if any.
const LimitInfo* find_limit(std::string_view key);

// "from 1 to 86400000": the range as messages state it.
std::string range_text(const LimitInfo& l);

inline bool in_range(const LimitInfo& l, int64_t v) { return v >= l.min && v <= l.max; }

}  // namespace kit
