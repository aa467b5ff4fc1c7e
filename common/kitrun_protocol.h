// What kitrun and the tools that start it agree on: its exit statuses and
// its parallel slots.
#pragma once

namespace kitrun_exit {

constexpr int RAN = 0;          // every requested test was run, whatever its outcome
constexpr int NO_SANDBOX = 1;   // this machine cannot sandbox; nothing was run
constexpr int USAGE = 2;        // a usage error
constexpr int BAD_CONTEST = 3;  // the contest's files: verseny.dat, a test input, the contestant's directory
constexpr int NO_PROGRAM = 4;   // <task>.exe is missing; nothing was run or written
constexpr int SLOT_BUSY = 5;    // the slot is in use (its lock is held); nothing was run or written

}  // namespace kitrun_exit

namespace kit {

// Slots 0..MAX_SLOT run side by side, each with its own uid and control groups.
constexpr int MAX_SLOT = 63;
// The unprivileged uid and gid of slot N: SLOT_UID_BASE + N. No account may own them.
constexpr unsigned SLOT_UID_BASE = 60100;

}  // namespace kit
