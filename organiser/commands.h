// The subcommands of contest. Each returns the program's exit status:
// 0 done; 1 problems found (check) or a unit failed (grade, unit);
// 3 the contest cannot be worked on (configuration, contest description,
// an unknown name, the lock held by another run, results not writable);
// 130 interrupted.
#pragma once

#include <string>
#include <vector>

#include "session.h"

namespace contest {

constexpr int EXIT_PROBLEMS = 1, EXIT_CANNOT = 3, EXIT_INTERRUPTED = 130;


int cmd_check(const std::string& dir, bool no_sandbox);
int cmd_grade(const std::string& dir, const Selection& sel, unsigned jobs);
int cmd_unit(const std::string& dir, const std::string& contestant, const std::string& task, const Selection& sel);
int cmd_results(const std::string& dir);
int cmd_jobs(const std::string& dir, const Selection& sel, const std::string& program);

}  // namespace contest
