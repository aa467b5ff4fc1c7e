// Watching one run: its pipes, its clocks and its limits, until the last of
// its processes has ended.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "evidence.h"
#include "run_limits.h"
#include "starter.h"

// Where a run's processes live: the control group, or without the sandbox
// the process group.
class Meter {
public:
    virtual ~Meter() = default;
    virtual uint64_t cpu_ns() = 0;
    // Ends every process of the run; returns when none is left (true) or
    // when it gave up waiting (false).
    virtual bool kill_all() = 0;
    // Called on every tick: a meter that can only sample the memory in use samples it.
    virtual void sample_memory() {}
};

struct Watched {
    pid_t main = -1;      // bwrap, or without the sandbox the program itself
    int out = -1;         // the program's standard output (read end)
    int err = -1;         // its standard error (read end)
    int report = -1;      // the starter's reports (read end), or -1
    int go = -1;          // the go to the starter (write end), with the report pipe
    int stdout_file = -1; // keeps standard output, up to one byte above the limit
    size_t stderr_head = 0;  // above 0: keep the first bytes of standard error, this many, not the tail
    // A unit's starter (unit_starter.h): the run ends at its report of the
    // program's end, when no process of the run is left, and the sandbox
    // (main) lives on for the next run.
    bool unit = false;
};

struct Watch {
    int main_status = 0;                    // the main process's wait status
    uint64_t cpu_ns = 0;                    // its CPU time and its waited children's, by wait4
    uint64_t peak_bytes = 0;                // its largest resident size, by wait4
    std::optional<starter::Report> report;  // the starter's report of the program's end, when it came whole
    uint64_t cpu_baseline_ns = 0;           // the meter's CPU time when the program was let go: the sandbox's own
    bool let_go = false;                    // the starter was told to start the program
    bool main_ended = false;                // the main process was waited for
};

inline constexpr size_t STDERR_TAIL = 4096;  // bytes of standard error kept for the run record
// The longest wait for the starter's READY: the sandbox's making (bwrap's
// mounts and namespaces), which no limit of the program is charged for.
inline constexpr int SETUP_WAIT_MS = 30000;

// Watches until the main process has ended and every other process of the
// run with it, stopping the run at a limit; fills the evidence it sees
// (wall time, the limit stopped at, standard error, output over the limit).
// With a starter, the clocks start at its READY, when the program is let
// go: until then no limit of the program applies, and the run is ended as a
// sandbox failure after SETUP_WAIT_MS. The counters of the meter are read by
// the caller afterwards.
Watch watch(const Watched& w, Meter& meter, const kit::RunLimits& limits, Evidence& e);

// Waits for the processes that came to the runner, a child subreaper, when
// their parent died before them, until none is left or a second has passed.
void reap_orphans();
