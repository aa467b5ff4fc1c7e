// contest check: the organiser's data checked before the contest, one line
// per problem; a summary per task when there is none.
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <fstream>

#include "checker_catalog.h"
#include "codepages.h"
#include "commands.h"
#include "compiler_check.h"
#include "gradefile.h"
#include "kitrun_protocol.h"
#include "languages.h"
#include "lock.h"
#include "process.h"
#include "results.h"
#include "session.h"
#include "unit_steps.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// The rows whose answer the reference output holds: as the kit's checker
// says; for any other checker, every row.
int rows_in_reference(const TaskConfig& t, int crits) {
    if (t.protocol) return std::min(1, crits);  // an organiser's checker grades criterion 1
    const kit::CheckerInfo* c = kit::find_checker(fs::path(t.checker).filename().string());
    return c ? std::min(c->reference_rows, crits) : crits;
}

// Why the task's criteria in verseny.dat do not fit what its checker grades; empty when they do.
std::string criteria_mismatch(const TaskConfig& t, int crits) {
    const kit::CheckerInfo* c = kit::find_checker(fs::path(t.checker).filename().string());
    if (!t.protocol && !c) return "";  // a checker the kit does not know: its rows are its own
    const int least = t.protocol ? 1 : c->min_rows, most = t.protocol ? 1 : c->max_rows;
    if (crits >= least && crits <= most) return "";
    const std::string graded = least == most ? kit::count_of(most, "criterion", "criteria")
                                             : std::to_string(least) + " to " + std::to_string(most) + " criteria";
    return "verseny.dat gives the task " + kit::count_of(crits, "criterion", "criteria") + ", but " +
           (t.protocol ? "an organiser's checker" : t.checker) + " grades " + graded +
           (crits > most ? ": the criteria beyond score 0 always" : ": the criteria it grades beyond are never shown");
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
        for (const std::string& p : s_.layout.not_contestants(false)) problems_.push_back(p);
        for (const std::string& p : compiler_problems(s_)) problems_.push_back(p);
        if (s_.description.fault) return problems_;
        for (const TaskConfig& t : s_.config.tasks) {
            const ContestTask* b = s_.description.find(t.name);
            const std::string checker = find_program(t.checker, s_.layout.root.string());
            if (!b || !b->within_tables() || b->tests < 1 || b->crits < 1 || checker.empty() || !s_.test_files_ok(t)) continue;
            if (const std::string m = criteria_mismatch(t, b->crits); !m.empty()) warnings_.push_back(task_at(t) + m);
            const size_t before = problems_.size();
            try {
                if (references(t, *b) && t.model) model(t, *b);
            } catch (const std::exception& e) {
                problems_.push_back(task_at(t) + e.what());
            }
            if (problems_.size() == before) summaries_.push_back(summary(t, *b));
        }
        return problems_;
    }

    const std::vector<std::string>& summaries() const { return summaries_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    std::string task_at(const TaskConfig& t) const {
        return s_.config.shown + ": line " + std::to_string(t.line) + ": " + task_key(t.name) + ": ";
    }
    fs::path test_file(const TaskConfig& t, int n, std::string (*name)(const std::string&, int)) const {
        return s_.layout.tests() / name(t.name, n);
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

    // A unit of the task whose files lie in a scratch directory of its own.
    Unit trial(const TaskConfig& t, const ContestTask& b, const fs::path& dir) const {
        return Unit{&s_.layout, dir.filename().string(), &t, &b, no_sandbox_, dir};
    }

    // Why the checker gave no grades: how it ended, or what is wrong with its grade file.
    std::string no_grades(const TaskConfig& t, const UnitWork& w) const {
        return t.protocol || (w.checked.started && w.checked.status == 0) ? w.record.problem : ended(t, w.checked);
    }

    std::string ended(const TaskConfig& t, const Finished& f) const {
        const std::string said = first_line(f.output);
        return t.checker + " ends with status " + std::to_string(f.status) + (said.empty() ? "" : " (" + said + ")");
    }

    fs::path output_in(const fs::path& dir, const TaskConfig& t, int n) const {
        return dir / kit::contestant_output(t.name, n);
    }

    // A unit's work on the reference outputs. An organiser's checker runs on
    // a runner slot held until the check ends, its lock handed to kitrun; a
    // kit checker needs none.
    UnitWork checking(const TaskConfig& t, const Unit& u) {
        UnitWork w(u, u.dir);
        if (!t.protocol) return w;
        if (!checker_slot_) checker_slot_.emplace(take_slot());
        w.slot = checker_slot_->number;
        w.runner_locks = {checker_slot_->lock.fd()};
        return w;
    }

    // Each reference output, given to the checker as the contestant's output,
    // scores every row whose answer it holds.
    bool references(const TaskConfig& t, const ContestTask& b) {
        const fs::path dir = fresh("reference");
        put(dir / kit::program_file(t.name), "");
        for (int n = 1; n <= b.tests; ++n) {
            copy_over(test_file(t, n, kit::reference_output), output_in(dir, t, n));
            put(dir / kit::time_file(t.name, n), kit::time_file_bytes({0, outcome::OK}));
        }
        const Unit u = trial(t, b, dir);
        UnitWork w = checking(t, u);
        run_steps(w, CHECKING_STEPS);
        if (!w.grades) {
            reference_crash(t, b, u, w);
            return false;
        }
        bool ok = true;
        const int rows = rows_in_reference(t, b.crits);
        for (int n = 1; n <= b.tests; ++n)
            for (int r = 1; r <= rows; ++r)
                if (w.grades->grades[r - 1][n - 1] != 1) {
                    problems_.push_back(s_.layout.shown(test_file(t, n, kit::reference_output)) + ": the reference output of test " +
                                        std::to_string(n) + ", graded by " + t.checker + " as a contestant's, gets criterion " +
                                        std::to_string(r) + " wrong: " +
                                        kit::message_to_utf8(r, w.grades->messages[r - 1][n - 1]));
                    ok = false;
                }
        return ok;
    }

    // The checker stopped: the test whose files stop it, found by giving it
    // one contestant output at a time (a test without one is not read).
    void reference_crash(const TaskConfig& t, const ContestTask& b, const Unit& u, const UnitWork& first) {
        for (int n = 1; n <= b.tests; ++n) fs::remove(output_in(u.dir, t, n));
        for (int n = 1; n <= b.tests; ++n) {
            copy_over(test_file(t, n, kit::reference_output), output_in(u.dir, t, n));
            UnitWork w = checking(t, u);
            run_steps(w, CHECKING_STEPS);
            if (!w.grades) {
                problems_.push_back(s_.layout.shown(test_file(t, n, kit::reference_output)) + " or " +
                                    s_.layout.shown(test_file(t, n, kit::test_input)) + ": test " + std::to_string(n) +
                                    " of task \"" + t.name + "\" is malformed: " + no_grades(t, w));
                return;
            }
            fs::remove(output_in(u.dir, t, n));
        }
        problems_.push_back(task_at(t) + no_grades(t, first) + " on the reference outputs");
    }

    // The model solution, graded as a contestant's unit, scores full points.
    void model(const TaskConfig& t, const ContestTask& b) {
        const std::string at = s_.config.shown + ": line " + std::to_string(t.model_line) + ": " + task_key(t.name) + ".model: ";
        const fs::path program = s_.layout.root / *t.model;
        std::error_code ec;
        if (!fs::is_regular_file(program, ec)) {
            problems_.push_back(at + *t.model + " is missing");
            return;
        }
        const fs::path dir = fresh("model");
        const Unit u = trial(t, b, dir);
        // A source of one of the contest's languages is compiled as a contestant's; anything else is the program.
        const std::string name = program.filename().string();
        const bool source = language_of(t.compiling, t.name, name) != nullptr;
        copy_over(program, source ? u.dir / name : u.program());
        if (!source)
            fs::permissions(u.program(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        const Slot slot = take_slot();
        UnitWork w(u, u.dir, {}, slot.number);
        w.runner_locks = {slot.lock.fd()};
        run_steps(w, TRIAL_STEPS);
        if (!w.grades) {
            const bool checker_stopped = w.ran.started && w.ran.status == kitrun_exit::RAN;
            const std::string log = first_line(w.record.compile_log);
            problems_.push_back(at + (checker_stopped ? no_grades(t, w) + " on the model solution's outputs" : w.record.problem) +
                                (log.empty() ? "" : ": " + log));
            return;
        }
        const kit::GradeFile& g = *w.grades;
        for (int n = 1; n <= b.tests; ++n)
            for (int r = 1; r <= b.crits; ++r)
                if (g.grades[r - 1][n - 1] != 1) {
                    std::string outcome;
                    if (const int32_t time = g.times[n - 1]; time < 0) outcome = " (time file code " + std::to_string(time) + ")";
                    problems_.push_back(s_.layout.shown(test_file(t, n, kit::reference_output)) + ": test " + std::to_string(n) +
                                        ": the model solution " + *t.model + " gets criterion " + std::to_string(r) +
                                        " wrong: " + kit::message_to_utf8(r, g.messages[r - 1][n - 1]) + outcome);
                    break;
                }
    }

    std::string summary(const TaskConfig& t, const ContestTask& b) const {
        long max = 0;
        for (const auto& row : b.points)
            for (int p : row) max += p;
        return t.name + ": " + t.checker + ", " + kit::count_of(b.tests, "test", "tests") + ", " +
               kit::count_of(b.crits, "criterion", "criteria") + ", " + std::to_string(max) +
               " points; the reference outputs score" + (t.model ? "; the model solution scores full points" : "");
    }

    const Session& s_;
    bool no_sandbox_;
    std::optional<Slot> checker_slot_;
    std::vector<fs::path> made_;
    std::vector<std::string> problems_, summaries_, warnings_;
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
    // What the checkers read otherwise than it is written: told, and no problem.
    for (const ContestNote& n : s->description.notes)
        std::printf("%s\n", utf8("warning: " + s->layout.shown(s->layout.description()) + ": line " +
                                  std::to_string(n.line) + ": " + n.what).c_str());
    Checker c(*s, no_sandbox);
    const std::vector<std::string> problems = c.run();
    for (const std::string& w : c.warnings()) std::printf("warning: %s\n", utf8(w).c_str());
    for (const std::string& p : problems) std::printf("%s\n", utf8(p).c_str());
    if (!problems.empty()) return EXIT_PROBLEMS;
    for (const std::string& line : c.summaries()) std::printf("%s\n", utf8(line).c_str());
    return 0;
}

}  // namespace contest
