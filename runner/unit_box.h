// One sandbox for the tests of a unit (unit_starter.h): bwrap and its
// starter are started once, in the slot's control group; each test then
// costs a fork and an exec inside. Nothing passes from one test to the
// next: each runs in a fresh working directory (a tmpfs the runner mounts
// over the box and takes away after it, with the program and the test
// input bound read-only into it), with fresh pipes for its standard output
// and error, its processes all ended before its end is reported, and the
// group's counters taken around it (CPU time and OOM kills as differences,
// the peak memory reset before it). System V IPC and POSIX message queues
// are refused to programs (syscall_filter.h), so the shared IPC namespace
// holds nothing.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "cgroup.h"
#include "launch.h"
#include "runner.h"
#include "slot_sandbox.h"

// This machine cannot reset a group's peak memory: each test needs its own sandbox.
struct NoUnitBox {};

class UnitBox {
public:
    // The program of f is copied into the slot's directory. Throws files::Error.
    UnitBox(const SlotSandbox& s, const RunFiles& f);
    ~UnitBox();
    UnitBox(const UnitBox&) = delete;
    UnitBox& operator=(const UnitBox&) = delete;

    // Whether this sandbox runs f's program for f's task.
    bool serves(const RunFiles& f) const;
    // Whether the next test can run in it: its starter is waiting.
    bool alive() const { return alive_; }

    // One test, its input bound read-only at s.input; files: the memory of the
    // program and the input, which the group is not charged for. Fills run;
    // throws files::Error or cgroup::Failure when the runner's own steps
    // fail, NoUnitBox on its first test.
    void run(const RunFiles& f, uint64_t files, Fd& stdout_file, Run& run);

private:
    // Makes the sandbox; false, with what failed in run's evidence, when it cannot be made.
    bool start(uint64_t files, Run& run);

    const SlotSandbox& s_;
    std::string task_;
    dev_t program_dev_;
    ino_t program_ino_;
    std::string program_;  // the copy, bound read-only onto itself
    std::optional<cgroup::Group> group_;
    Launched bwrap_;
    bool base_mounted_ = false;
    bool alive_ = false;
};
