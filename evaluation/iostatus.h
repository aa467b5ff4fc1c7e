// The single program-wide I/O status and the run-time error report.
#pragma once

#include <cstdint>

#include "io_codes.h"

// True while a failure is pending: every stream operation then does nothing.
bool io_pending();

// Records a failure unless one is already pending. 'where' is the byte offset
// in the file at which the failing operation stood; it becomes the address of
// the run-time error report, so that the report points into the data.
void io_fail(uint16_t code, uint64_t where);

// The byte offset of the pending failure (0 when none is pending).
uint64_t io_where();

// The status query: returns the status and resets it to 0.
uint16_t io_result();

// The fatal check: with a failure pending, writes the run-time error report
// and ends the process with the code as its exit status.
void fatal_check();

// Ends the run at once with the run-time error report for code at address
// where, the code being the exit status.
[[noreturn]] void fail_run(uint16_t code, uint64_t where);
