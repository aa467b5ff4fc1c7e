/*
 * Opens a contest directory by reading its layout, configuration and contest description, and
 * checks them against each other before any grading starts. structure_problems first goes through
 * the configured tasks. For each one it checks the matching description block, its size against
 * the kit's tables, the checker's path length, the checker program and the test files. It then
 * goes through the blocks, looking for ones with no configured task and for repeated names.
 * open_for_grading builds the session and refuses it when construction throws or any problem is
 * found. select_units checks a Selection's names and test numbers before it builds any Unit.
 */
#include "session.h"

#include <algorithm>
#include <cstdio>

#include "gradefile.h"
#include "process.h"
#include "test_files.h"

namespace contest {

namespace {
// An empty list stands for every name, so a Selection naming no tasks matches each configured
// task.
bool listed(const std::vector<std::string>& names, const std::string& name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

std::string line_of(const std::string& file, int line) { return file + ": line " + std::to_string(line) + ": "; }
}  // namespace

// config and description are read through layout, so they rely on layout being declared before
// them in the struct.
Session::Session(const std::string& dir)
    : layout(dir), config(read_config(layout.config(), "contest.toml")), description(read_contest(layout.description().string())) {}

// Checks two files for each test from 1 to b.tests, so b.tests = 3 can give up to six messages.
// fs::status reports errors through ec rather than throwing, and a path whose status cannot be
// read counts as missing.
void Session::test_file_problems(const TaskConfig& t, const ContestTask& b, std::vector<std::string>& out) const {
    const std::string dat = layout.shown(layout.description()) + " line " + std::to_string(b.line);
    for (int n = 1; n <= b.tests; ++n)
        for (const auto& [name, what] : {std::pair{&kit::test_input, "test input"},
                                         std::pair{&kit::reference_output, "reference output"}}) {
            const fs::path p = layout.tests() / name(t.name, n);
            std::error_code ec;
            // fs::status follows symbolic links, so a link to a regular file passes.
            const auto st = fs::status(p, ec);
            if (fs::is_regular_file(st)) continue;
            out.push_back(layout.shown(p) + ": " + (fs::exists(st) ? "not a regular file" : "missing") + ": the " + what +
                          " of test " + std::to_string(n) + " of task \"" + t.name + "\" (" + dat + ")");
        }
}

// Runs the same check and keeps only whether it found anything. A task with no block, or one
// beyond the tables, counts as fine here; structure_problems reports those.
bool Session::test_files_ok(const TaskConfig& t) const {
    const ContestTask* b = description.find(t.name);
    std::vector<std::string> out;
    if (b && b->within_tables()) test_file_problems(t, *b, out);
    return out.empty();
}

std::vector<std::string> Session::structure_problems() const {
    std::vector<std::string> out;
    const std::string dat = layout.shown(layout.description());
    // A description that could not be read makes every later check meaningless, so its fault is
    // the only message.
    if (description.fault) {
        out.push_back(description.fault->describe(dat));
        return out;
    }
    for (const TaskConfig& t : config.tasks) {
        const std::string at = line_of(config.shown, t.line) + task_key(t.name) + ": ";
        const ContestTask* block = description.find(t.name);
        // Every later check needs the block, so a task without one gets just this message.
        if (!block) {
            out.push_back(at + "no task block of this name in " + dat + " (a checker would grade 0 tests)");
            continue;
        }
        const std::string in_dat = line_of(dat, block->line) + "task \"" + t.name + "\": ";
        // A block beyond the tables is reported instead of the empty-block check, and its test
        // files are never looked at.
        if (!block->within_tables())
            out.push_back(in_dat + kit::count_of(block->tests, "test", "tests") + " and " +
                          kit::count_of(block->crits, "criterion", "criteria") + ", beyond the kit's 20 tests and 3 criteria");
        else if (block->tests < 1 || block->crits < 1)
            out.push_back(in_dat + "no tests or no criteria: nothing would be graded");
        // tests_from is asked from a path one level inside the contestants' directory, the depth a
        // checker starts at. The measured length is therefore the one every contestant's checker
        // run would meet.
        const std::string tests_arg = layout.tests_from(layout.contestants() / "x");
        if (checker_path_length(tests_arg, t.name) > MAX_CHECKER_PATH)
            out.push_back(at + "the name is too long: a checker would cut the path " + tests_arg + "/" + t.name +
                          ".be1 at 255 bytes");
        if (find_program(t.checker, layout.root.string()).empty())
            out.push_back(line_of(config.shown, t.checker_line) + task_key(t.name) + "." + t.checker_key + ": " + t.checker +
                          (t.protocol ? " is missing or not executable (chmod +x)"
                                      : " is not installed (looked beside contest and in " + std::string(SYSTEM_BIN_DIRS_TEXT) + ")"));
        if (block->within_tables()) test_file_problems(t, *block, out);
    }
    // Each block is compared with every earlier one, so a later duplicate is reported once per
    // earlier block of its name. Three blocks of one name give three messages.
    for (size_t i = 0; i < description.tasks.size(); ++i) {
        const ContestTask& b = description.tasks[i];
        const std::string in_dat = line_of(dat, b.line) + "task \"" + b.name + "\": ";
        if (!config.find(b.name)) out.push_back(in_dat + "no [" + task_key(b.name) + "] in " + config.shown + " names its checker");
        for (size_t j = 0; j < i; ++j)
            if (description.tasks[j].name == b.name)
                out.push_back(in_dat + "a second block of this name (line " + std::to_string(description.tasks[j].line) +
                              "); the checkers use the last");
    }
    return out;
}

// Checks contestants, then tasks, then test numbers, throwing at the first bad one, so no unit is
// built from a partly valid selection.
std::vector<Unit> Session::select_units(const Selection& sel) const {
    const std::vector<std::string> everyone = layout.contestant_names();
    for (const std::string& c : sel.contestants) {
        if (std::find(everyone.begin(), everyone.end(), c) != everyone.end()) continue;
        const std::string shown = layout.shown(layout.contestant(c));
        // When the layout knows why this directory is not a contestant's, that reason is thrown
        // instead. Such a reason begins with the shown path and ": ".
        for (const std::string& why : layout.not_contestants())
            if (why.rfind(shown + ": ", 0) == 0) throw ContestError(why);
        throw ContestError("no contestant directory " + shown);
    }
    for (const std::string& t : sel.tasks)
        if (!config.find(t)) throw ContestError("no task \"" + t + "\" in " + config.shown);
    std::vector<Unit> units;
    for (const TaskConfig& t : config.tasks) {
        if (!listed(sel.tasks, t.name)) continue;
        const ContestTask* block = description.find(t.name);
        // A test number must exist in every selected task: asking for test 5 when one selected
        // task has 4 tests rejects the whole selection.
        for (int n : sel.tests)
            if (n < 1 || n > block->tests)
                throw ContestError("task \"" + t.name + "\" has no test " + std::to_string(n));
    }
    // Contestants are the outer loop and configured tasks the inner one, so a contestant's units
    // stay together in configuration order.
    for (const std::string& c : sel.contestants.empty() ? everyone : sel.contestants)
        for (const TaskConfig& t : config.tasks)
            if (listed(sel.tasks, t.name)) units.push_back(contestant_unit(layout, c, t, description.find(t.name), sel.no_sandbox));
    return units;
}

std::optional<Session> open_for_grading(const std::string& dir) {
    std::optional<Session> s;
    try {
        s.emplace(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contest: %s\n", e.what());
        return std::nullopt;
    }
    const auto problems = s->structure_problems();
    for (const std::string& p : problems) std::fprintf(stderr, "contest: %s\n", p.c_str());
    if (problems.empty()) return s;
    std::fprintf(stderr, "contest: nothing done; contest check lists every problem of the contest data\n");
    return std::nullopt;
}

}  // namespace contest
