// One control group per run: the meter (CPU time, peak memory, OOM kills)
// and the limit (memory, processes) of everything the run starts. cgroup v2
// where /sys/fs/cgroup is itself cgroup2 with the memory and pids
// controllers, else v1 with the memory, cpuacct and pids hierarchies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "group_files.h"
#include "run_limits.h"

namespace cgroup {

// Where the control group file system is mounted.
inline const std::string ROOT = "/sys/fs/cgroup";

// The version this machine offers, or what stands in the way and the fix.
struct Support {
    std::optional<Version> version;
    std::string problem;
};
// On v2, when the root group holds kitrun alone (the first process of a
// container with its own cgroup namespace), kitrun moves itself into a leaf
// group, so that the root may enable controllers for the runs' groups.
Support detect(const std::string& root = ROOT);

class Group : public GroupFiles {
public:
    // Makes the group of a slot afresh (ending and removing a leftover of an
    // earlier run) with the memory and process limits; the memory limit less
    // outside_bytes, the run's memory that the group is not charged for.
    Group(Version v, const kit::RunLimits& limits, uint64_t outside_bytes, const std::string& root = ROOT);
    ~Group();
    // The memory limit of the next run: the limit less outside_bytes.
    void limit_memory(uint64_t outside_bytes);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

private:
    uint64_t total_;                // the run's memory limit, before what lies outside the group
    std::optional<uint64_t> limit_;  // the group's memory limit as last set
};

}  // namespace cgroup
