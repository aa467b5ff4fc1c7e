// The points of one task from the contest description (verseny.dat), read
// by the same rules and in the same way as a checker's start-up reads it.
#pragma once

#include <string>
#include <vector>

namespace gradeview {

struct TaskPoints {
    std::string path;                      // the contest description read
    int crits = 0;                         // number of criterion rows (0 when the description gives less)
    int tests = 0;                         // number of tests (0 when the description gives less)
    std::vector<std::vector<int>> points;  // [row - 1][test - 1]
};

// path is verseny.dat itself or the test directory holding it. The last
// block named task counts, as for a checker. Throws Error when the file
// cannot be read, is malformed, lacks the task or gives it more than 20
// tests or 3 criteria (a checker refuses such a task and writes no grade file).
TaskPoints read_task_points(const std::string& path, const std::string& task);

}  // namespace gradeview
