// What a run leaves in the contestant's directory: the output (after a
// normal end only), the time file and the run record.
#pragma once

#include <sys/wait.h>

#include <string>

#include "evidence.h"
#include "run_record.h"
#include "runner.h"

// What was measured of a run, into a record of either kind (kit::RunRecord, kit::ToolResult).
template <class Record>
void put_measures(Record& r, const Evidence& e) {
    r.cpu_ms = cpu_ms(e);
    r.wall_ms = static_cast<int64_t>(e.wall_ns / 1000000);
    if (e.peak_bytes) r.peak_memory_kib = static_cast<int64_t>(*e.peak_bytes / 1024);
    if (e.wait_status && WIFEXITED(*e.wait_status)) r.exit_status = WEXITSTATUS(*e.wait_status);
    if (e.wait_status && WIFSIGNALED(*e.wait_status)) r.signal = WTERMSIG(*e.wait_status);
}

// The run record of one run, as its file holds it.
kit::RunRecord run_record(const std::string& task, int test, const Run& run, const Verdict& v,
                          const kit::RunLimits& limits, bool sandboxed);

// Writes <task>.ki<s> (for a normal end with output), <task>.st<s> and
// <task>.run<s> into dir. Throws files::Error.
void leave_results(const std::string& dir, const std::string& task, int test, const Run& run, const Verdict& v,
                   const kit::RunLimits& limits, bool sandboxed);
