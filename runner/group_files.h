// The files of one run's control group once it is made: its meters (CPU
// time, peak memory, OOM kills) and the end of its processes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sysfile.h"

namespace cgroup {

enum class Version { V1, V2 };

class GroupFiles {
public:
    // dirs: v1 the memory, cpuacct and pids groups; v2 the one group.
    GroupFiles(Version v, std::vector<std::string> dirs);
    ~GroupFiles();
    GroupFiles(const GroupFiles&) = delete;
    GroupFiles& operator=(const GroupFiles&) = delete;

    // The files a new single-threaded process writes "0" into to join. v1:
    // each hierarchy's tasks file, which moves the writing thread alone and
    // so spares the kernel the whole-process lock (taking it can wait some
    // milliseconds for an RCU grace period); v2: cgroup.procs.
    const std::vector<std::string>& join_files() const { return join_; }
    // v2: the group's directory, where a process can be born (clone3); v1: none.
    std::string birth_dir() const { return version_ == Version::V2 ? dirs_[0] : ""; }

    uint64_t cpu_ns() const;
    // The peak memory: memory.peak (Linux 5.19 on; v1 memory.max_usage_in_bytes),
    // else the largest memory.current that sample_memory saw; none when
    // neither tells.
    std::optional<uint64_t> peak_bytes() const;
    // Reads memory.current (v2), for a kernel without memory.peak.
    void sample_memory();
    // Starts the peak memory afresh from the memory in use now, for the next
    // run in the same group: v1 by memory.max_usage_in_bytes, v2 by a
    // memory.peak of its own (Linux 6.12 on), from which peak_bytes then
    // reads. False when this kernel cannot.
    bool reset_peak();
    uint64_t oom_kills() const;
    // The processes in the group now.
    std::vector<long> processes() const;
    // SIGKILL to every member (by cgroup.kill, Linux 5.14 on, else by pid),
    // again and again until the group is empty; false when members are
    // still left after KILL_WAIT_MS.
    bool kill_all() const;

protected:
    Version version_;
    std::vector<std::string> dirs_;

private:
    std::vector<std::string> join_;
    // The meters read during and around each run, kept open.
    mutable sysfile::Held cpu_file_, oom_file_, peak_file_;
    uint64_t sampled_peak_ = 0;
    int peak_fd_ = -1;  // v2: the memory.peak that was reset
};

inline constexpr int KILL_WAIT_MS = 5000;

// The processes in the group at dir.
std::vector<long> members(const std::string& dir);

// Thrown when a group cannot be made or read: the sandbox failed.
struct Failure {
    std::string what;
};

}  // namespace cgroup
