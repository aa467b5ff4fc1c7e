// A contest directory opened for work: its layout, configuration and contest
// description, and the problems of their structure that stop any grading.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config.h"
#include "contest_file.h"
#include "layout.h"
#include "unit.h"

namespace contest {

// A contest that cannot be worked on as it is; what() says why.
struct ContestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Which units a command works on, and how.
struct Selection {
    std::vector<std::string> contestants;  // all when empty
    std::vector<std::string> tasks;        // all configured when empty
    std::vector<int> tests;                // run only these tests (and grade anew)
    bool all = false;                      // grade even what did not change
    bool no_sandbox = false;               // passed on to the runner
};

struct Session {
    Layout layout;
    Config config;
    Contest description;

    // Throws ConfigError for the configuration; the description's fault, if
    // any, is kept in description.fault.
    explicit Session(const std::string& dir);

    // One line per problem of the configuration against the contest
    // description: a configured task without a block or beyond the tables,
    // a block without a configured task, a repeated block, a path a checker
    // would cut, a checker that is not installed, a test input or reference
    // output that is missing or no regular file.
    std::vector<std::string> structure_problems() const;

    // Whether every test input and reference output of the task is there and
    // a regular file (structure_problems names each that is not).
    bool test_files_ok(const TaskConfig& t) const;

    // The selected units, contestant by contestant, each task in the order of
    // the configuration. Throws ContestError for a name or test that is not there.
    std::vector<Unit> select_units(const Selection& sel) const;

private:
    void test_file_problems(const TaskConfig& t, const ContestTask& b, std::vector<std::string>& out) const;
};

// Opens the contest for grading: every problem is told on standard error,
// and then there is no session.
std::optional<Session> open_for_grading(const std::string& dir);

}  // namespace contest
