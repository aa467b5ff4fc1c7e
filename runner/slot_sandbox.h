// What every sandbox of a slot is made of, and the pieces its runs share.
#pragma once

#include <cstdint>
#include <string>

#include "cgroup.h"
#include "run_limits.h"
#include "runner.h"
#include "watch.h"

struct SlotSandbox {
    kit::RunLimits limits;
    cgroup::Version version;
    std::string bwrap;     // the bwrap program
    std::string slot_dir;  // the slot's private directory (a tmpfs of kitrun's own mount namespace)
    std::string work;      // where a run's working directory is mounted, bound into the box
    std::string input;     // where a test input is bound read-only
    std::string kitrun;    // kitrun's copy, the starter
    unsigned uid;          // the slot's unprivileged uid
    std::string filter;    // the compiled system call filter
};

inline constexpr uint64_t PAGE = 4096;
inline uint64_t pages(uint64_t bytes) { return (bytes + PAGE - 1) / PAGE * PAGE; }

// Mounts a fresh working directory of the given size, owned by the slot's
// uid, at s.work (over whatever is there). Throws files::Error.
void mount_work(const SlotSandbox& s, uint64_t size);

// Notes in the run's evidence when its working directory has filled up.
void note_full(const SlotSandbox& s, Run& run);

// The runs' meters: the control group's.
class CgroupMeter : public Meter {
public:
    explicit CgroupMeter(cgroup::Group& g) : g_(g) {}
    uint64_t cpu_ns() override { return g_.cpu_ns(); }
    bool kill_all() override { return g_.kill_all(); }
    void sample_memory() override { g_.sample_memory(); }

private:
    cgroup::Group& g_;
};
