// contest check: the organiser's data checked before the contest, one line
// per problem; a summary per task when there is none.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "codepages.h"
#include "commands.h"
#include "exit_status.h"
#include "gradefile.h"
#include "lock.h"
#include "process.h"
#include "results.h"
#include "session.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// Checkers whose reference output holds only the answer of row 1 (a count);
// the other rows are judged from the test input.
const char* const COUNT_ONLY[] = {"chk_containers", "chk_gifts", "chk_flights"};

int rows_in_reference(const TaskConfig& t, int crits) {
    const std::string base = fs::path(t.checker).filename().string();
    for (const char* c : COUNT_ONLY)
        if (base == c) return 1;
    return crits;
}

void copy_over(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class Checker {
public:
    Checker(const Session& s, bool no_sandbox) : s_(s), no_sandbox_(no_sandbox) {}
    ~Checker() {
        std::error_code ec;
        for (const fs::path& d : made_) fs::remove_all(d, ec);
    }

    std::vector<std::string> run() {
        problems_ = s_.structure_problems();
        if (s_.description.fault) return problems_;
        for (const TaskConfig& t : s_.config.tasks) {
            const ContestTask* b = s_.description.find(t.name);
            const std::string checker = find_program(t.checker, s_.layout.root.string());
            if (!b || !b->within_tables() || b->tests < 1 || b->crits < 1 || checker.empty()) continue;
            const size_t before = problems_.size();
            try {
                if (test_files(t, *b) && references(t, *b, checker) && t.model) model(t, *b, checker);
            } catch (const std::exception& e) {
                problems_.push_back(task_at(t) + e.what());
            }
            if (problems_.size() == before) summaries_.push_back(summary(t, *b));
        }
        return problems_;
    }

    const std::vector<std::string>& summaries() const { return summaries_; }

private:
    std::string task_at(const TaskConfig& t) const {
        return s_.config.shown + ": line " + std::to_string(t.line) + ": " + task_key(t.name) + ": ";
    }
    fs::path test_file(const TaskConfig& t, const char* ext, int n) const {
        return s_.layout.tests() / (t.name + ext + suffix(n));
    }
    std::string dat_line(const ContestTask& b) const {
        return s_.layout.shown(s_.layout.description()) + " line " + std::to_string(b.line);
    }

    // Every test input and reference output is there and a regular file.
    bool test_files(const TaskConfig& t, const ContestTask& b) {
        bool ok = true;
        for (int n = 1; n <= b.tests; ++n)
            for (const auto& [ext, what] : {std::pair{".be", "test input"}, std::pair{".ki", "reference output"}}) {
                const fs::path p = test_file(t, ext, n);
                std::error_code ec;
                const auto st = fs::status(p, ec);
                if (fs::is_regular_file(st)) continue;
                problems_.push_back(s_.layout.shown(p) + ": " + (fs::exists(st) ? "not a regular file" : "missing") +
                                    ": the " + what + " of test " + std::to_string(n) + " of task \"" + t.name + "\" (" +
                                    dat_line(b) + ")");
                ok = false;
            }
        return ok;
    }

    // A fresh directory in the scratch space for the runs of a checker; as
    // deep as a contestant's, so that the test directory is as far.
    fs::path fresh(const std::string& name) {
        const fs::path d = s_.layout.scratch() / (name + "-" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        made_.push_back(d);
        return d;
    }

    // Runs the checker in dir; the grade file read back, or a problem told and nullopt.
    std::optional<gradeview::GradeFile> grade(const TaskConfig& t, const ContestTask& b, const std::string& checker,
                                              const fs::path& dir, Finished& ran) {
        ran = run_program({checker, s_.layout.tests_from(dir), t.name}, dir.string());
        std::error_code ec;
        if (ran.status != 0 || !fs::is_regular_file(dir / (t.name + ".grd"), ec)) return std::nullopt;
        return gradeview::parse_grade_file(gradeview::read_grade_bytes((dir / (t.name + ".grd")).string()),
                                           gradeview::Layout{b.crits, b.tests});
    }

    std::string ended(const TaskConfig& t, const Finished& f) const {
        const std::string said = first_line(f.output);
        return t.checker + " ends with status " + std::to_string(f.status) + (said.empty() ? "" : " (" + said + ")");
    }

    // Each reference output, given to the checker as the contestant's output,
    // scores every row whose answer it holds.
    bool references(const TaskConfig& t, const ContestTask& b, const std::string& checker) {
        const fs::path dir = fresh("reference");
        put(dir / (t.name + ".exe"), "");
        for (int n = 1; n <= b.tests; ++n) {
            copy_over(test_file(t, ".ki", n), dir / (t.name + ".ki" + suffix(n)));
            put(dir / (t.name + ".st" + suffix(n)), std::string(8, '\0'));
        }
        Finished ran;
        const auto g = grade(t, b, checker, dir, ran);
        if (!g) {
            reference_crash(t, b, checker, dir, ran);
            return false;
        }
        bool ok = true;
        const int rows = rows_in_reference(t, b.crits);
        for (int n = 1; n <= b.tests; ++n)
            for (int r = 1; r <= rows; ++r)
                if (g->grades[r - 1][n - 1] != 1) {
                    problems_.push_back(s_.layout.shown(test_file(t, ".ki", n)) + ": the reference output of test " +
                                        std::to_string(n) + ", graded by " + t.checker + " as a contestant's, gets criterion " +
                                        std::to_string(r) + " wrong: " +
                                        gradeview::message_to_utf8(r, g->messages[r - 1][n - 1]));
                    ok = false;
                }
        return ok;
    }

    // The checker stopped: the test whose files stop it, found by giving it
    // one contestant output at a time (a test without one is not read).
    void reference_crash(const TaskConfig& t, const ContestTask& b, const std::string& checker, const fs::path& dir,
                         const Finished& first) {
        for (int n = 1; n <= b.tests; ++n) fs::remove(dir / (t.name + ".ki" + suffix(n)));
        for (int n = 1; n <= b.tests; ++n) {
            copy_over(test_file(t, ".ki", n), dir / (t.name + ".ki" + suffix(n)));
            Finished ran;
            if (!grade(t, b, checker, dir, ran)) {
                problems_.push_back(s_.layout.shown(test_file(t, ".ki", n)) + " or " + s_.layout.shown(test_file(t, ".be", n)) +
                                    ": test " + std::to_string(n) + " of task \"" + t.name + "\" is malformed: " + ended(t, ran));
                return;
            }
            fs::remove(dir / (t.name + ".ki" + suffix(n)));
        }
        problems_.push_back(task_at(t) + ended(t, first) + " on the reference outputs");
    }

    // The model solution, run by the runner on every test, scores full points.
    void model(const TaskConfig& t, const ContestTask& b, const std::string& checker) {
        const std::string at = s_.config.shown + ": line " + std::to_string(t.model_line) + ": " + task_key(t.name) + ".model: ";
        const fs::path program = s_.layout.root / *t.model;
        std::error_code ec;
        if (!fs::is_regular_file(program, ec)) {
            problems_.push_back(at + *t.model + " is missing");
            return;
        }
        const std::string runner = find_program("kitrun", s_.layout.root.string());
        if (runner.empty()) {
            problems_.push_back(at + not_installed("the runner kitrun"));
            return;
        }
        const fs::path dir = fresh("model");
        copy_over(program, dir / (t.name + ".exe"));
        fs::permissions(dir / (t.name + ".exe"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read | fs::perms::others_exec);
        const Slot slot = take_slot();
        const Finished ran = run_program(
            runner_command(runner, t, slot.number, no_sandbox_, s_.layout.tests().string(), dir.string(), {}), dir.string(),
            KEEP_OUTPUT, {slot.lock.fd()});
        if (ran.status != kitrun_exit::RAN) {
            problems_.push_back(at + "the runner ends with status " + std::to_string(ran.status) + ": " + line_from(ran.output, "kitrun:"));
            return;
        }
        Finished checked;
        const auto g = grade(t, b, checker, dir, checked);
        if (!g) {
            problems_.push_back(at + ended(t, checked) + " on the model solution's outputs");
            return;
        }
        for (int n = 1; n <= b.tests; ++n)
            for (int r = 1; r <= b.crits; ++r)
                if (g->grades[r - 1][n - 1] != 1) {
                    std::string outcome;
                    if (const int32_t time = g->times[n - 1]; time < 0) outcome = " (time file code " + std::to_string(time) + ")";
                    problems_.push_back(s_.layout.shown(test_file(t, ".ki", n)) + ": test " + std::to_string(n) +
                                        ": the model solution " + *t.model + " gets criterion " + std::to_string(r) +
                                        " wrong: " + gradeview::message_to_utf8(r, g->messages[r - 1][n - 1]) + outcome);
                    break;
                }
    }

    std::string summary(const TaskConfig& t, const ContestTask& b) const {
        long max = 0;
        for (const auto& row : b.points)
            for (int p : row) max += p;
        return t.name + ": " + t.checker + ", " + gradeview::count_of(b.tests, "test", "tests") + ", " +
               gradeview::count_of(b.crits, "criterion", "criteria") + ", " + std::to_string(max) +
               " points; the reference outputs score" + (t.model ? "; the model solution scores full points" : "");
    }

    const Session& s_;
    bool no_sandbox_;
    std::vector<fs::path> made_;
    std::vector<std::string> problems_, summaries_;
};

}  // namespace

int cmd_check(const std::string& dir, bool no_sandbox) {
    std::optional<Session> s;
    try {
        s.emplace(dir);
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return EXIT_PROBLEMS;
    }
    Checker c(*s, no_sandbox);
    const std::vector<std::string> problems = c.run();
    for (const std::string& p : problems) std::printf("%s\n", utf8(p).c_str());
    if (!problems.empty()) return EXIT_PROBLEMS;
    for (const std::string& line : c.summaries()) std::printf("%s\n", utf8(line).c_str());
    return 0;
}

}  // namespace contest
