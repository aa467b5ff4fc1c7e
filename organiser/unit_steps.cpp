#include "unit_steps.h"

#include <csignal>

#include "kitrun_protocol.h"

namespace contest {

namespace {

std::string runner_problem(const Finished& r) {
    const std::string said = line_from(r.output, "kitrun:");
    const std::string tail = said.empty() ? "" : ": " + said;
    if (!r.started) return "the runner could not be started: " + r.output;
    switch (r.status) {
        case kitrun_exit::NO_SANDBOX: return "the runner cannot sandbox on this machine" + tail;
        case kitrun_exit::USAGE: return "the runner refused its command line" + tail;
        case kitrun_exit::BAD_CONTEST: return "the runner found bad contest data" + tail;
        default: return "the runner ended with status " + std::to_string(r.status) + tail;
    }
}

// Whether the unit was interrupted: Ctrl-C reaches its programs too, and one
// of them may end of it before this process notices.
bool cut_short(UnitWork& w, const Finished& f) {
    if (f.signal == SIGINT || f.status == 128 + SIGINT) note_interrupt();
    if (interrupted()) w.record.state = kit::UnitState::INTERRUPTED;
    return interrupted();
}

bool stop(UnitWork& w, std::string problem) {
    w.record.state = kit::UnitState::FAILED;
    w.record.problem = std::move(problem);
    return false;
}

}  // namespace

bool find_programs(UnitWork& w) {
    const std::string root = w.unit.layout->root.string();
    w.runner = find_program("kitrun", root);
    if (w.runner.empty()) return stop(w, not_installed("the runner kitrun"));
    w.checker = find_program(w.unit.task->checker, root);
    if (w.checker.empty()) return stop(w, not_installed("the checker " + w.unit.task->checker));
    return true;
}

bool run_tests(UnitWork& w) {
    const Unit& u = w.unit;
    w.ran = run_program(runner_command(w.runner, *u.task, w.slot, u.no_sandbox, u.layout->tests().string(),
                                       u.dir.string(), w.tests),
                        u.dir.string());
    if (cut_short(w, w.ran)) return false;
    if (w.ran.status != kitrun_exit::RAN && w.ran.status != kitrun_exit::NO_PROGRAM)
        return stop(w, runner_problem(w.ran));
    w.record.state = w.ran.status == kitrun_exit::NO_PROGRAM ? kit::UnitState::NO_PROGRAM : kit::UnitState::GRADED;
    return true;
}

bool run_checker(UnitWork& w) {
    const Unit& u = w.unit;
    if (w.checker.empty()) w.checker = find_program(u.task->checker, u.layout->root.string());
    w.checked = run_program({w.checker, u.layout->tests_from(u.dir), u.task->name}, u.dir.string());
    if (cut_short(w, w.checked)) return false;
    std::error_code ec;
    if (!w.checked.started || w.checked.status != 0 || !std::filesystem::is_regular_file(u.grade_file(), ec)) {
        const std::string said = first_line(w.checked.output);
        return stop(w, u.task->checker +
                           (w.checked.started ? " ended with status " + std::to_string(w.checked.status)
                                              : " could not be started") +
                           (w.checked.status == 0 ? " without a grade file" : "") + (said.empty() ? "" : ": " + said));
    }
    return true;
}

bool read_grades(UnitWork& w) {
    const Unit& u = w.unit;
    try {
        w.grades = kit::parse_grade_file(kit::read_grade_bytes(u.grade_file().string()),
                                         kit::GradeShape{u.block->crits, u.block->tests});
    } catch (const std::exception& e) {
        return stop(w, u.grade_file().filename().string() + ": " + e.what());
    }
    return true;
}

UnitRecord grade_unit(const Unit& u, const std::vector<int>& tests, int slot, const std::string& stamp) {
    UnitWork w(u, tests, slot);
    w.record.stamp = stamp;
    // The old record goes first: a unit cut short leaves none, and is graded again.
    std::error_code ec;
    std::filesystem::remove(u.record_file(), ec);
    if (ec) {
        w.record.problem = u.record_file().string() + ": cannot be removed: " + ec.message();
        return w.record;
    }
    run_steps(w, GRADING_STEPS);
    return write_record(u, w.record);
}

std::vector<std::string> runner_command(const std::string& runner, const TaskConfig& task, int slot, bool no_sandbox,
                                        const std::string& tests_dir, const std::string& dir, const std::vector<int>& tests) {
    std::vector<std::string> args{runner};
    for (const std::string& a : task.limits.runner_args()) args.push_back(a);
    args.insert(args.end(), {"--slot", std::to_string(slot)});
    if (no_sandbox) args.push_back("--no-sandbox");
    args.insert(args.end(), {"--", tests_dir, dir, task.name});
    for (int t : tests) args.push_back(std::to_string(t));
    return args;
}

}  // namespace contest
