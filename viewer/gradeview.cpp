// gradeview: shows a grade file as a UTF-8 table, CSV or JSON, with the
// points earned when the contest description is given.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "codepages.h"
#include "contest_points.h"
#include "gradefile.h"
#include "text_cells.h"
#include "outcome.h"
#include "platform.h"

using namespace gradeview;
using namespace kit;

namespace {

// Printed to standard output for --help and to standard error after a usage error (through fail),
// so it must keep matching the options that main parses.
const char USAGE[] =
    "Usage: gradeview [--table | --csv | --json] <grade file> [<contest description> [<task>]]\n"
    "\n"
    "Shows a grade file written by a checker of the evaluation kit, its messages\n"
    "as UTF-8 (the checkers' code page 852, the library's own Windows-1250).\n"
    "\n"
    "  --table   a table, one row per test: time, outcome, and per criterion the\n"
    "            grade and the message (the default)\n"
    "  --csv     one record per test and criterion:\n"
    "            test,criterion,grade,message,time,outcome (and points,max with the\n"
    "            contest description); CR LF line ends\n"
    "  --json    one object: the records, the times, the outcomes and the points\n"
    "\n"
    "The outcome is what the recorded time says of the run: OK for a time, the\n"
    "runner's code by name (TLE, WLE, MLE, OLE, RTE, SBX), \"not run\" for -1.\n"
    "  --help    this text\n"
    "\n"
    "<contest description> is verseny.dat or the test directory that holds it; it\n"
    "gives the number of criteria and tests of the task and its points, so the\n"
    "points earned (of each criterion graded 1) show beside the maximum. <task>\n"
    "defaults to the grade file's name without \".grd\". Without the contest\n"
    "description the layout is read from the file itself.\n"
    "\n"
    "Exit status: 0 when shown; 1 when a file cannot be read, is not a grade file\n"
    "(the message names the line), or does not fit the task; 2 for a usage error.\n";

// Set by the last of --table, --csv or --json given on the command line; Table when none is given.
enum class Format { Table, Csv, Json };

// Holds the parsed grade file and, when a contest description was given, the task's points. The
// accessors take a 1-based criterion row r and test t and index [r - 1][t - 1]. max_points, earned
// and the sums dereference points, so each caller first checks that points is set.
struct View {
    std::string file;
    GradeFile g;
    std::optional<TaskPoints> points;
    std::string task;

    // The row number goes to message_to_utf8 along with the stored bytes, so the conversion can
    // depend on the row.
    std::string message(int r, int t) const { return message_to_utf8(r, g.messages[r - 1][t - 1]); }
    int grade(int r, int t) const { return g.grades[r - 1][t - 1]; }
    int32_t time(int t) const { return g.times[t - 1]; }
    // The outcome comes from the recorded time alone, using the names the usage text lists (for
    // example "not run" for -1).
    std::string outcome(int t) const { return std::string(outcome::of_recorded_time(time(t))); }
    // Points of one cell: earned only when the criterion is graded 1.
    int max_points(int r, int t) const { return points->points[r - 1][t - 1]; }
    // Any grade other than 1 earns nothing: with 5 points available, grade 1 gives 5, and grade 0
    // or 2 gives 0.
    int earned(int r, int t) const { return grade(r, t) == 1 ? max_points(r, t) : 0; }
    int test_earned(int t) const {
        int sum = 0;
        for (int r = 1; r <= g.crits; ++r) sum += earned(r, t);
        return sum;
    }
    // Counts every criterion's points whatever its grade; this is the denominator beside
    // test_earned.
    int test_max(int t) const {
        int sum = 0;
        for (int r = 1; r <= g.crits; ++r) sum += max_points(r, t);
        return sum;
    }
    // The totals are summed in long across all tests.
    long total_earned() const {
        long sum = 0;
        for (int t = 1; t <= g.tests; ++t) sum += test_earned(t);
        return sum;
    }
    long total_max() const {
        long sum = 0;
        for (int t = 1; t <= g.tests; ++t) sum += test_max(t);
        return sum;
    }
};

// Builds the summary line first. With points it also names the task and the source of the points.
std::string table(const View& v) {
    const GradeFile& g = v.g;
    std::string out = displayable(sanitize_utf8(v.file)) + ": ";
    if (v.points) out += "task " + displayable(sanitize_utf8(v.task)) + ", ";
    out += count_of(g.tests, "test", "tests") + ", ";
    out += g.crits_known ? count_of(g.crits, "criterion", "criteria")
                         : "criteria unknown (a file without tests does not tell; give the contest description)";
    if (v.points) out += "; points from " + displayable(sanitize_utf8(v.points->path));
    out += "\n";
    // A file with no tests gets only the summary line and no grid.
    if (g.tests == 0) return out + "no tests\n";

    // Cells row by row: header, one row per test, then the total.
    std::vector<std::vector<std::string>> rows;
    // Alignment for each column, kept parallel to header: test and time are right-aligned and
    // outcome is left-aligned. The optional points column is right-aligned, and every criterion
    // column is left-aligned.
    std::vector<bool> right = {true, true, false};
    std::vector<std::string> header = {"test", "time", "outcome"};
    if (v.points) header.push_back("points"), right.push_back(true);
    for (int r = 1; r <= g.crits; ++r) header.push_back("criterion " + std::to_string(r)), right.push_back(false);
    rows.push_back(header);
    for (int t = 1; t <= g.tests; ++t) {
        std::vector<std::string> row = {std::to_string(t), std::to_string(v.time(t)), v.outcome(t)};
        if (v.points) row.push_back(std::to_string(v.test_earned(t)) + "/" + std::to_string(v.test_max(t)));
        for (int r = 1; r <= g.crits; ++r) {
            // The width comes from all tests of row r, so the grades of one criterion line up. For
            // example, grades 1 and -1 give width 2, and 1 is padded to " 1".
            size_t grade_width = 1;
            for (int u = 1; u <= g.tests; ++u)
                grade_width = std::max(grade_width, std::to_string(v.grade(r, u)).size());
            std::string cell = pad(std::to_string(v.grade(r, t)), grade_width, true);
            const std::string message = displayable(v.message(r, t));
            if (!message.empty()) cell += " " + message;
            row.push_back(cell);
        }
        rows.push_back(row);
    }
    // The total row has only four cells. The layout loop goes to row.size(), so the criterion
    // columns are left blank for it.
    if (v.points)
        rows.push_back({"total", "", "", std::to_string(v.total_earned()) + "/" + std::to_string(v.total_max())});

    // Widths are measured with display_width, not byte length, because messages hold multi-byte
    // UTF-8.
    std::vector<size_t> width(header.size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], display_width(row[c]));
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) line += (c ? "  " : "") + pad(row[c], width[c], right[c]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

// Writes one record per test and criterion, test-major, with CR LF line ends. Only the message
// goes through csv_field; the other fields are numbers or outcome names.
std::string csv(const View& v) {
    std::string out = "test,criterion,grade,message,time,outcome";
    if (v.points) out += ",points,max";
    out += "\r\n";
    for (int t = 1; t <= v.g.tests; ++t) {
        for (int r = 1; r <= v.g.crits; ++r) {
            std::vector<std::string> fields = {std::to_string(t), std::to_string(r), std::to_string(v.grade(r, t)),
                                               csv_field(displayable(v.message(r, t))), std::to_string(v.time(t)),
                                               v.outcome(t)};
            if (v.points)
                fields.insert(fields.end(), {std::to_string(v.earned(r, t)), std::to_string(v.max_points(r, t))});
            for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
            out += "\r\n";
        }
    }
    return out;
}

// ordered_json keeps keys in insertion order. task and criteria are null when unknown, so
// consumers can tell "not given" from a value.
std::string json(const View& v) {
    using Json = nlohmann::ordered_json;
    const GradeFile& g = v.g;
    Json doc;
    doc["file"] = sanitize_utf8(v.file);
    doc["task"] = v.points ? Json(sanitize_utf8(v.task)) : Json(nullptr);
    doc["criteria"] = g.crits_known ? Json(g.crits) : Json(nullptr);
    doc["tests"] = g.tests;
    doc["records"] = Json::array();
    for (int t = 1; t <= g.tests; ++t)
        for (int r = 1; r <= g.crits; ++r) {
            Json rec = {{"test", t},
                        {"criterion", r},
                        {"grade", v.grade(r, t)},
                        {"message", v.message(r, t)},
                        {"time", v.time(t)},
                        {"outcome", v.outcome(t)}};
            if (v.points) {
                rec["points"] = v.earned(r, t);
                rec["max"] = v.max_points(r, t);
            }
            doc["records"].push_back(rec);
        }
    doc["times"] = Json::array();
    doc["outcomes"] = Json::array();
    for (int t = 1; t <= g.tests; ++t) {
        doc["times"].push_back(v.time(t));
        doc["outcomes"].push_back(v.outcome(t));
    }
    if (v.points) {
        Json tests = Json::array();
        for (int t = 1; t <= g.tests; ++t)
            tests.push_back({{"test", t}, {"earned", v.test_earned(t)}, {"max", v.test_max(t)}});
        doc["points"] = {{"earned", v.total_earned()}, {"max", v.total_max()}, {"tests", tests}};
    }
    // Indent 2 and no ASCII escaping. With the replace handler, invalid UTF-8 in a message is
    // substituted instead of making dump throw.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The task name a grade file belongs to: its file name without ".grd".
std::string task_of(const std::string& file) {
    // find_last_of returns npos when there is no separator, and npos + 1 wraps to 0, so the whole
    // string is kept. For example, "c\\answer.grd" becomes "answer.grd" here.
    std::string name = file.substr(file.find_last_of("/\\") + 1);
    // Requiring more than 4 characters keeps a file named just ".grd" unchanged rather than giving
    // an empty task name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".grd") == 0) name.resize(name.size() - 4);
    return name;
}

// Writes a line to standard error. Its text may hold file and task names or
// bytes of the grade file: shown the visible way, as in the table.
void say(const std::string& text) {
    // A single fputs per message, prefixed with the program's name.
    std::fputs(("gradeview: " + displayable(sanitize_utf8(text)) + "\n").c_str(), stderr);
}

// Returns status so that main can end with return fail(...).
int fail(const std::string& text, int status, bool with_usage = false) {
    say(text);
    if (with_usage) std::fputs((std::string("\n") + USAGE).c_str(), stderr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    platform::init();  // binary standard output: the CSV's CR LF stays as it is
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_DFL);  // a reader that stops early (| head) ends the viewer quietly
#endif
    Format format = Format::Table;
    std::vector<std::string> args;
    // Cleared by "--", after which every argument, even one starting with '-', is positional. A
    // lone "-" is positional too, because of the size check.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && a == "--")
            options = false;
        else if (options && (a == "--help" || a == "-h"))
            return std::fputs(USAGE, stdout) < 0 ? 1 : 0;
        else if (options && a == "--table")
            format = Format::Table;
        else if (options && a == "--csv")
            format = Format::Csv;
        else if (options && a == "--json")
            format = Format::Json;
        else if (options && a.size() > 1 && a[0] == '-')
            return fail("unknown option " + a, 2, true);
        else
            args.push_back(a);
    }
    // The positional arguments are the grade file, then an optional contest description, then an
    // optional task name.
    if (args.empty() || args.size() > 3) return fail("expected 1 to 3 arguments", 2, true);

    View v;
    v.file = args[0];
    try {
        // The contest description is read before the grade file, so its criteria and tests can fix
        // the layout used to parse the grade file. Without a description the parser reads the
        // layout from the file.
        if (args.size() >= 2) {
            v.task = args.size() == 3 ? args[2] : task_of(args[0]);
            v.points = read_task_points(args[1], v.task);
        }
        std::string bytes;
        // Errors from reading or parsing the grade file are prefixed with its name and, when
        // points are known, the task's shape, then rethrown. Errors from read_task_points skip
        // this block and reach the outer catch unchanged.
        try {
            bytes = read_grade_bytes(v.file);
            std::optional<GradeShape> layout;
            if (v.points) layout = GradeShape{v.points->crits, v.points->tests};
            v.g = parse_grade_file(bytes, layout);
        } catch (const Error& e) {
            std::string what = e.what();
            if (v.points)
                what += " (read as task \"" + v.task + "\" of " + v.points->path + ": " +
                        count_of(v.points->crits, "criterion", "criteria") + ", " +
                        count_of(v.points->tests, "test", "tests") + ")";
            throw Error(v.file + ": " + what);
        }
    } catch (const Error& e) {
        // Every read or parse error ends with status 1.
        return fail(e.what(), 1);
    }

    // Notes are warnings only: they go to standard error and the output is still written.
    for (const std::string& note : v.g.notes) say(v.file + ": " + note);
    const std::string out = format == Format::Csv ? csv(v) : format == Format::Json ? json(v) : table(v);
    // A short write or a failed flush gives status 1. With SIGPIPE at its default, a closed pipe
    // normally ends the process before this check is reached.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return fail("cannot write the output", 1);
    return 0;
}
