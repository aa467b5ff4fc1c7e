/*
 * Turns one run's evidence and verdict into the files left in the contestant's directory:
 * run_record fills a kit::RunRecord from the run, verdict and limits, and leave_results writes the
 * output copy, the time file and that record.
 */
#include "record.h"

#include <sys/wait.h>

#include "files.h"
#include "test_files.h"

kit::RunRecord run_record(const std::string& task, int test, const Run& run, const Verdict& v,
                          const kit::RunLimits& limits, bool sandboxed) {
    const Evidence& e = run.evidence;
    kit::RunRecord r;
    r.task = task;
    r.test = test;
    r.code = v.code;
    r.reason = v.reason;
    put_measures(r, e);
    // An empty source leaves the record's output_from at its default.
    if (!run.output_from.empty()) r.output_from = run.output_from;
    r.output_bytes = run.output_bytes;
    r.limits = limits;
    r.sandbox = sandboxed;
    r.stderr_tail = e.stderr_tail;
    r.stderr_truncated = e.stderr_cut;
    return r;
}

void leave_results(const std::string& dir, const std::string& task, int test, const Run& run, const Verdict& v,
                   const kit::RunLimits& limits, bool sandboxed) {
    const std::string base = dir + "/";
    if (v.code == outcome::OK && run.output)
        files::copy_to(run.output.get(), base + kit::contestant_output(task, test), 0644, limits.output_bytes());
    // The time file holds the CPU time as a signed 32-bit value: a longer time stays at its largest.
    const int64_t ms = cpu_ms(run.evidence);
    // For example, 3000000000 ms is above INT32_MAX (2147483647), so the file stores 2147483647.
    const int32_t time = ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
    files::write_file(base + kit::time_file(task, test), kit::time_file_bytes({time, v.code}));
    files::write_file(base + kit::run_record_file(task, test),
                      kit::run_record_text(run_record(task, test, run, v, limits, sandboxed)));
}
