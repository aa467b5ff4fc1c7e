// The limits of one run of a contestant's program, as kitrun's options give them.
#pragma once

#include <cstdint>

struct Limits {
    int64_t cpu_ms = 1000;       // CPU time, inclusive
    int64_t wall_ms = 4000;      // wall time, inclusive
    int64_t memory_mib = 256;    // memory of the whole run
    int64_t output_kib = 65536;  // standard output, the output file, any one file
    int64_t disk_kib = 65536;    // what the program may add to its working directory
    int64_t processes = 64;      // processes and threads at once
    int slot = 0;                // parallel slot: its own uid and control groups

    uint64_t memory_bytes() const { return static_cast<uint64_t>(memory_mib) << 20; }
    uint64_t output_bytes() const { return static_cast<uint64_t>(output_kib) << 10; }
    uint64_t disk_bytes() const { return static_cast<uint64_t>(disk_kib) << 10; }
};

// The sandbox's own processes beside the program's: bwrap and the starter.
constexpr int64_t SANDBOX_PROCESSES = 2;

constexpr int MAX_SLOT = 63;
// The unprivileged uid and gid of slot N: SLOT_UID_BASE + N. No account may own them.
constexpr unsigned SLOT_UID_BASE = 60100;
