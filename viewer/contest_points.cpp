#include "contest_points.h"

#include <filesystem>
#include <optional>

#include "gradefile.h"
#include "iostatus.h"
#include "textin.h"

namespace gradeview {

TaskPoints read_task_points(const std::string& path_given, const std::string& task) {
    std::error_code ec;
    const std::string path =
        std::filesystem::is_directory(path_given, ec) ? path_given + platform::PATH_SEP + "verseny.dat" : path_given;
    TextIn f;
    f.open(path);
    if (io_result() != 0) throw Error(path + ": cannot be opened");

    std::string where = "line 1 (the number of tasks)";
    // Every read is followed by its line skip, as the checker does.
    auto check = [&]() {
        if (io_result() != 0) throw Error(path + ": " + where + ": not a valid number, or the file ends before it");
    };
    const int16_t blocks = low16(read_int(f));
    skip_line(f);
    check();

    const std::string name_wanted = cut255(task);
    std::optional<TaskPoints> found;
    for (int i = 1; i <= blocks; ++i) {
        const std::string block = "task block " + std::to_string(i);
        const std::string name = read_text(f);
        skip_line(f);
        where = block + " (the real number)";
        read_real(f);
        skip_line(f);
        check();
        where = block + " (the number of tests)";
        const int16_t tests = low16(read_int(f));
        skip_line(f);
        check();
        where = block + " (the number of criteria)";
        const int16_t crits = low16(read_int(f));
        skip_line(f);
        check();
        TaskPoints tp;
        tp.path = path;
        tp.tests = tests > 0 ? tests : 0;  // a checker runs no test and writes no row then
        tp.crits = crits > 0 ? crits : 0;
        for (int r = 1; r <= crits; ++r) {
            where = block + " (the points of criterion " + std::to_string(r) + ")";
            std::vector<int> row;
            for (int t = 1; t <= tests; ++t) {
                row.push_back(low16(read_int(f)));
                check();
            }
            skip_line(f);
            check();
            tp.points.push_back(row);  // empty when the task has no tests
        }
        if (name == name_wanted) found = tp;
    }
    f.close();
    io_result();

    if (!found) throw Error(path + ": no task named \"" + task + "\"");
    if (found->tests > MAX_TESTS || found->crits > MAX_CRITS)
        throw Error(path + ": task \"" + task + "\" has " + count_of(found->tests, "test", "tests") + " and " +
                    count_of(found->crits, "criterion", "criteria") +
                    ", beyond the 20 tests and 3 criteria of the kit; a checker writes no grade file for it");
    return *found;
}

}  // namespace gradeview
