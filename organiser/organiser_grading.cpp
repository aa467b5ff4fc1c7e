#include "organiser_grading.h"

#include "atomic_file.h"
#include "checker_message.h"
#include "grade_table.h"
#include "library_messages.h"
#include "organiser_checker.h"
#include "regular_file.h"
#include "test_files.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// A file of the test copied into the scratch directory; false when it is
// missing or is no regular file (with REFUSE, also a link), as the library
// counts such a file.
bool take(const CheckerScratch& s, const fs::path& from, const std::string& as, platform::Links links) {
    try {
        return s.take(from.string(), as, links);
    } catch (const kit::FileProblem&) {
        return false;
    }
}

// One test. The time file's time first; then the checker when the contestant's output and both test files are there.
// False with the unit failed when the time file is short or the checker failed.
bool grade_test(UnitWork& w, int t, GradeTable& g) {
    const Unit& u = w.unit;
    const std::string& task = u.task->name;
    std::optional<std::string> time;
    try {
        time = kit::read_regular(w.file(kit::time_file(task, t)).string(), 64, platform::Links::REFUSE);
    } catch (const kit::FileProblem&) {
    }
    if (!time) {
        g.message(1, t, MSG_NO_TIME_FILE);
        return true;
    }
    if (time->size() < 8) return stop(w, kit::time_file(task, t) + ": shorter than 8 bytes");
    const kit::TimeFile tf = *kit::read_time_file_bytes(time->substr(0, 8));
    g.times[t - 1] = tf.code < 0 ? tf.code : tf.time;

    const CheckerScratch scratch;
    if (!take(scratch, w.file(kit::contestant_output(task, t)), "output", platform::Links::REFUSE)) {
        g.message(1, t, MSG_NO_OUTPUT);
        return true;
    }
    if (!take(scratch, u.layout->tests() / kit::test_input(task, t), "input", platform::Links::FOLLOW)) {
        g.message(1, t, MSG_NO_TEST_INPUT);
        return true;
    }
    if (!take(scratch, u.layout->tests() / kit::reference_output(task, t), "answer", platform::Links::FOLLOW)) {
        g.message(1, t, MSG_NO_TEST_OUTPUT);
        return true;
    }
    const TaskConfig& c = *u.task;
    const CheckerCall call{find_program(c.checker, u.layout->root.string()), *c.protocol, c.checker_args, c.checker_limits,
                           w.runner, w.slot, w.runner_locks, u.no_sandbox};
    const CheckerEnd end = run_checker_program(call, scratch);
    if (cut_short(w, end.runner)) return false;
    const Judgement j = judge(*c.protocol, end, c.checker_limits);
    switch (j.verdict) {
        case Verdict::ACCEPTED:
            g.grades[0][t - 1] = 1;
            g.message(1, t, "HELYES");
            return true;
        case Verdict::WRONG: g.message(1, t, wrong_answer_message(j.message)); return true;
        case Verdict::FAILED: break;
    }
    return stop(w, "the checker " + c.checker + " failed on test " + std::to_string(t) + ": " + j.message);
}

}  // namespace

bool grade_with_organiser_checker(UnitWork& w) {
    const Unit& u = w.unit;
    GradeTable g(u.block->crits, u.block->tests);
    // The checker runs in kitrun's tool mode; contest check grades the reference outputs without a runner found yet.
    if (w.runner.empty()) w.runner = find_program("kitrun", u.layout->root.string());
    if (w.runner.empty()) return stop(w, not_installed("the runner kitrun"));
    std::error_code ec;
    if (!fs::is_regular_file(w.file(kit::program_file(u.task->name)), ec)) {
        if (g.crits >= 1 && g.tests >= 1) g.message(1, 1, MSG_NO_EXE);
    } else {
        try {
            for (int t = 1; t <= g.tests; ++t) {
                if (!grade_test(w, t, g)) return false;
                if (interrupted()) {
                    w.record.state = kit::UnitState::INTERRUPTED;
                    return false;
                }
            }
        } catch (const std::exception& e) {
            return stop(w, "the checker " + u.task->checker + " cannot be run: " + e.what());
        }
    }
    try {
        write_atomically(w.file(kit::grade_file(u.task->name)), grade_file_bytes(g));
    } catch (const std::exception& e) {
        return stop(w, e.what());
    }
    return true;
}

}  // namespace contest
