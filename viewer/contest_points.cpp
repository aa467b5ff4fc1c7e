#include "contest_points.h"

#include <filesystem>

#include "contest_file.h"
#include "gradefile.h"
#include "iostatus.h"
#include "platform.h"
#include "textin.h"

namespace gradeview {

using kit::Error;

TaskPoints read_task_points(const std::string& path_given, const std::string& task) {
    std::error_code ec;
    const std::string path =
        std::filesystem::is_directory(path_given, ec) ? path_given + platform::PATH_SEP + "verseny.dat" : path_given;
    // Read as the checker of this task reads it, so both refuse the same files.
    const std::string name = cut255(task);
    const Contest contest = read_contest(path, name);
    if (contest.fault) {
        std::string why = contest.fault->describe(path);
        if (contest.fault->code == IO_DATA_TOO_LARGE) why += "; a checker writes no grade file for it";
        throw Error(why);
    }
    const ContestTask* found = contest.find(name);
    if (!found) throw Error(path + ": no task named \"" + task + "\"");
    TaskPoints tp;
    tp.path = path;
    tp.tests = found->tests > 0 ? found->tests : 0;  // a checker runs no test and writes no row then
    tp.crits = found->crits > 0 ? found->crits : 0;
    for (const auto& row : found->points) tp.points.emplace_back(row.begin(), row.end());
    return tp;
}

}  // namespace gradeview
