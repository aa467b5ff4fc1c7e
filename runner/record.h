// What a run leaves in the contestant's directory: the output (after a
// normal end only), the time file and the run record.
#pragma once

#include <string>

#include "evidence.h"
#include "runner.h"

// The 8 bytes of a time file: the CPU milliseconds, then 0 or the outcome's code, little-endian.
std::string time_file_bytes(int64_t cpu_ms, outcome::Code code);

// The run record: JSON, one object, for the organisers' appeals.
std::string run_record(const std::string& task, int test, const Run& run, const Verdict& v, const Limits& limits,
                       bool sandboxed);

// Writes <task>.ki<s> (for a normal end with output), <task>.st<s> and
// <task>.run<s> into dir. Throws files::Error.
void leave_results(const std::string& dir, const std::string& task, int test, const Run& run, const Verdict& v,
                   const Limits& limits, bool sandboxed);
