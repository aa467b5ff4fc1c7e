// The single program-wide I/O status and the run-time error report.
#pragma once

#include <cstdint>

#include "io_codes.h"

// The status itself: 0, or the code of the pending failure. Only the
// functions below change it; it is visible so that the checks made on every
// read are inline.
extern uint16_t io_status;

// True while a failure is pending: every stream operation then does nothing.
inline bool io_pending() { return io_status != 0; }

// Records a failure unless one is already pending. 'where' is the byte offset
// in the file at which the failing operation stood; it becomes the address of
// the run-time error report, so that the report points into the data.
void io_fail(uint16_t code, uint64_t where);

// The byte offset of the pending failure (0 when none is pending).
uint64_t io_where();

// The status query: returns the status and resets it to 0.
uint16_t io_result();

// Writes the run-time error report of the pending failure and ends the
// process with its code as the exit status.
[[noreturn]] void fatal_report();

// The fatal check: with a failure pending, the run-time error report.
inline void fatal_check() {
    if (io_pending()) fatal_report();
}

// Ends the run at once with the run-time error report for code at address
// where, the code being the exit status.
[[noreturn]] void fail_run(uint16_t code, uint64_t where);
