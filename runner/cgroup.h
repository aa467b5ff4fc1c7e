// One control group per run: the meter (CPU time, peak memory, OOM kills)
// and the limit (memory, processes) of everything the run starts. cgroup v2
// where /sys/fs/cgroup is itself cgroup2 with the memory and pids
// controllers, else v1 with the memory, cpuacct and pids hierarchies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run_limits.h"

namespace cgroup {

enum class Version { V1, V2 };

// The version this machine offers, or what is missing (a message that says
// what to enable).
struct Support {
    std::optional<Version> version;
    std::string problem;
};
Support detect();

class Group {
public:
    // Makes the group of a slot afresh (ending and removing a leftover of an
    // earlier run) with the memory and process limits; the memory limit less
    // outside_bytes, the run's memory that the group is not charged for.
    Group(Version v, const kit::RunLimits& limits, uint64_t outside_bytes);
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // The cgroup.procs files a process writes its pid into to join.
    const std::vector<std::string>& procs_files() const { return procs_; }

    uint64_t cpu_ns() const;
    std::optional<uint64_t> peak_bytes() const;
    uint64_t oom_kills() const;
    // SIGKILL to every member, again and again until the group is empty;
    // false when members are still left after KILL_WAIT_MS.
    bool kill_all() const;

private:
    Version version_;
    std::vector<std::string> dirs_;   // v1: memory, cpuacct, pids; v2: one
    std::vector<std::string> procs_;
};

inline constexpr int KILL_WAIT_MS = 5000;

// Thrown when a group cannot be made or read: the sandbox failed.
struct Failure {
    std::string what;
};

}  // namespace cgroup
