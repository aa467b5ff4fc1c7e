// kitrun's exit statuses, shared with the tools that start it.
#pragma once

namespace kitrun_exit {

constexpr int RAN = 0;          // every requested test was run, whatever its outcome
constexpr int NO_SANDBOX = 1;   // this machine cannot sandbox; nothing was run
constexpr int USAGE = 2;        // a usage error
constexpr int BAD_CONTEST = 3;  // the contest's files: verseny.dat, a test input, the contestant's directory
constexpr int NO_PROGRAM = 4;   // <task>.exe is missing; nothing was run or written
constexpr int SLOT_BUSY = 5;    // the slot is in use (its lock is held); nothing was run or written

}  // namespace kitrun_exit
