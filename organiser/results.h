// The results of a contest, gathered from what the units left in the
// contestants' directories: their records, grade files and run records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "contest_file.h"
#include "layout.h"
#include "run_record.h"
#include "unit_states.h"

namespace contest {

struct TaskInfo {
    std::string name;
    std::string checker;
    int tests = 0;
    int crits = 0;
    long max = 0;
    std::vector<std::vector<int>> points;  // [row - 1][test - 1]
};

struct Criterion {
    int grade = 0;
    std::string message;  // UTF-8
    int points = 0;       // earned: the cell's points when the grade is 1
    int max = 0;
};

struct TestResult {
    int test = 0;
    int32_t time = -1;          // as the grade file records it
    std::vector<Criterion> criteria;
    std::optional<kit::RunRecord> run;  // the runner's record of the test, if it left one
    long points = 0, max = 0;
};

struct TaskResult {
    std::string task;
    kit::TaskState state = kit::TaskState::NOT_GRADED;
    std::string problem;  // why it failed: the organiser's alone (it may name the machine's paths)
    std::string compile_log;  // a compile error's first lines, the grading machine's paths taken out
    bool stale = false;   // graded from inputs that have changed since
    std::string regrade_problem;  // the last grading failed for this reason; the grades are the earlier ones
    bool no_sandbox = false;  // its program ran without the runner's sandbox
    long points = 0, max = 0;
    std::vector<TestResult> tests;  // empty unless graded
};

struct ContestantResult {
    std::string name;
    int number = 0;  // of the contestant's page: the place of the name among all, sorted by bytes
    int place = 0;
    long total = 0, max = 0;
    std::vector<TaskResult> tasks;  // in the order of Results::tasks
};

struct Results {
    ContestInfo contest;                        // the contest's name, date and language
    bool provisional = false;                   // written while a grade goes on
    std::vector<TaskInfo> tasks;                // configured tasks that have a block
    std::vector<ContestantResult> contestants;  // ranked: by total, then by name in the language's collation
};

// What a stale unit's mark means, below the ranking.
inline constexpr char STALE_NOTE[] = "* graded before its program, tests or settings changed: contest grade grades it again";
// What the mark of a unit whose last grading failed means.
inline constexpr char REGRADE_NOTE[] = "! its last grading failed (not for the contestant's fault): the points are the earlier grading's";

// How a unit graded without the runner's sandbox is marked wherever it is shown.
inline constexpr char NO_SANDBOX_MARK[] = "WITHOUT the sandbox";

// Reads every contestant's results of every configured task.
Results collect(const Layout& layout, const Config& config, const Contest& description);

// Places: equal totals share the place of the first of them (1, 1, 3), and
// are listed by name in the collation of the locale (an ICU locale: "hu").
void rank(std::vector<ContestantResult>& contestants, std::string_view locale);

// The ranking as a plain text table, names as UTF-8; a stale unit's cell is
// marked with "*" and explained below the table.
std::string ranking_text(const Results& r);

// A name of any bytes as valid UTF-8 (an invalid byte becomes U+FFFD).
std::string utf8(const std::string& bytes);

// A name or text of any bytes as the organiser's terminal may show it: valid
// UTF-8 with every control character shown as its picture.
std::string terminal(const std::string& bytes);

}  // namespace contest
