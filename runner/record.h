// What a run leaves in the contestant's directory: the output (after a
// normal end only), the time file and the run record.
#pragma once

#include <string>

#include "evidence.h"
#include "run_record.h"
#include "runner.h"

// The run record of one run, as its file holds it.
kit::RunRecord run_record(const std::string& task, int test, const Run& run, const Verdict& v,
                          const kit::RunLimits& limits, bool sandboxed);

// Writes <task>.ki<s> (for a normal end with output), <task>.st<s> and
// <task>.run<s> into dir. Throws files::Error.
void leave_results(const std::string& dir, const std::string& task, int test, const Run& run, const Verdict& v,
                   const kit::RunLimits& limits, bool sandboxed);
