/*
 * Grades one unit in a fresh work directory under scratch space. The steps find the programs,
 * stage the program and earlier results, run kitrun on the tests, run the checker, read the grade
 * file and deliver the files to the contestant's directory. Each step takes the shared UnitWork
 * and returns false to end the run, after stop or cut_short has set the record's state. grade_unit
 * prepares locks and stamps, runs GRADING_STEPS, and writes the record. When a failed grading
 * changed nothing in the contestant's directory, the earlier record is kept and only marked with
 * the new problem.
 */
#include "unit_steps.h"

#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "kitrun_protocol.h"
#include "organiser_grading.h"
#include "platform.h"
#include "regular_file.h"
#include "submission.h"
#include "table_limits.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// The names a unit leaves in the contestant's directory, for every test the
// kit's tables allow: outputs, time files, run records, and the grade file.
std::vector<std::string> unit_files(const std::string& task) {
    // Covers every test up to MAXTEST, not just the block's count. Files left from a task that
    // once had more tests are removed too.
    std::vector<std::string> names;
    for (int t = 1; t <= MAXTEST; ++t)
        for (auto name : {&kit::contestant_output, &kit::time_file, &kit::run_record_file}) names.push_back(name(task, t));
    names.push_back(kit::grade_file(task));
    return names;
}

}  // namespace

std::string runner_problem(const Finished& r) {
    // kitrun's own explaining line, added to each message when present.
    const std::string said = line_from(r.output, "kitrun:");
    const std::string tail = said.empty() ? "" : ": " + said;
    // A runner that never started has its reason in the output.
    if (!r.started) return "the runner could not be started: " + r.output;
    switch (r.status) {
        case kitrun_exit::NO_SANDBOX: return "the runner cannot sandbox on this machine" + tail;
        case kitrun_exit::SLOT_BUSY: return "the runner's slot is in use" + tail;
        case kitrun_exit::USAGE: return "the runner refused its command line" + tail;
        case kitrun_exit::BAD_CONTEST: return "the runner found bad contest data" + tail;
        default: return "the runner ended with status " + std::to_string(r.status) + tail;
    }
}

// Whether the unit was interrupted: Ctrl-C reaches its programs too, and one
// of them may end of it before this process notices.
bool cut_short(UnitWork& w, const Finished& f) {
    // An exit status of 128 + SIGINT is the shell's way of reporting a child ended by SIGINT.
    if (f.signal == SIGINT || f.status == 128 + SIGINT) note_interrupt();
    if (interrupted()) w.record.state = kit::UnitState::INTERRUPTED;
    return interrupted();
}

// Returns false so a step can end with "return stop(...)".
bool stop(UnitWork& w, std::string problem) {
    w.record.state = kit::UnitState::FAILED;
    w.record.problem = std::move(problem);
    return false;
}

// Copies a regular file; false when there is none. Throws kit::FileProblem for a name
// that leads to anything else, which is never opened.
bool copy_in(const fs::path& from, const fs::path& to, platform::Links links) {
    // The target is opened lazily, so no file is created when the source is absent.
    std::ofstream out;
    const bool there = kit::read_chunks(
        from.string(),
        [&](std::string_view chunk) {
            if (!out.is_open()) out.open(to, std::ios::binary);
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        },
        links);
    // A source that exists but is empty still gets an empty copy.
    if (there && !out.is_open()) out.open(to, std::ios::binary);  // an empty file
    out.close();
    // Checked after close, so a failed final flush is also caught.
    if (there && !out) throw kit::FileProblem(to.string() + ": cannot be written");
    return there;
}

bool find_programs(UnitWork& w) {
    const std::string root = w.unit.layout->root.string();
    w.runner = find_program("kitrun", root);
    if (w.runner.empty()) return stop(w, not_installed("the runner kitrun"));
    w.checker = find_program(w.unit.task->checker, root);
    if (w.checker.empty()) return stop(w, not_installed("the checker " + w.unit.task->checker));
    return true;
}

bool stage(UnitWork& w) {
    const Unit& u = w.unit;
    const std::string& task = u.task->name;
    try {
        // The program may be reached through a link, but earlier results below refuse links. The
        // staged copy gets mode 0755.
        if (copy_in(u.program(), w.file(kit::program_file(task)), platform::Links::FOLLOW))
            fs::permissions(w.file(kit::program_file(task)), fs::perms::owner_all | fs::perms::group_read |
                                                                 fs::perms::group_exec | fs::perms::others_read |
                                                                 fs::perms::others_exec);
    } catch (const kit::FileProblem& e) {
        // No program, as for a missing one; the record says what stands there.
        w.record.problem = u.layout->shown(u.program()) + ": not a regular file: no program";
    }
    // The tests not run again keep their earlier outputs, which the checker grades with the new ones.
    for (int t = 1; t <= u.block->tests && !w.tests.empty(); ++t) {
        // An empty test list reruns every test, so nothing earlier is copied. Listed tests are
        // rerun; the others keep their output, time file and run record.
        if (std::find(w.tests.begin(), w.tests.end(), t) != w.tests.end()) continue;
        for (auto name : {&kit::contestant_output, &kit::time_file, &kit::run_record_file}) {
            try {
                copy_in(u.dir / name(task, t), w.file(name(task, t)), platform::Links::REFUSE);
            } catch (const kit::FileProblem& e) {
                return stop(w, std::string("the earlier results of test ") + std::to_string(t) + ": " + e.what());
            }
        }
    }
    return true;
}

bool run_tests(UnitWork& w) {
    const Unit& u = w.unit;
    // kitrun gets the slot lock first, then the unit lock.
    w.ran = run_program(runner_command(w.runner, *u.task, w.slot, u.no_sandbox, u.layout->tests().string(),
                                       w.work.string(), w.tests),
                        w.work.string(), KEEP_OUTPUT, w.runner_locks);
    if (cut_short(w, w.ran)) return false;
    // NO_PROGRAM is not a failure: the checker still runs and grades the missing program.
    if (w.ran.status != kitrun_exit::RAN && w.ran.status != kitrun_exit::NO_PROGRAM)
        return stop(w, runner_problem(w.ran));
    w.record.state = w.ran.status == kitrun_exit::NO_PROGRAM ? kit::UnitState::NO_PROGRAM : kit::UnitState::GRADED;
    return true;
}

bool run_checker(UnitWork& w) {
    const Unit& u = w.unit;
    // An organiser's checker with a protocol is graded elsewhere.
    if (u.task->protocol) return grade_with_organiser_checker(w);
    // Found here only when no earlier step set it.
    if (w.checker.empty()) w.checker = find_program(u.task->checker, u.layout->root.string());
    std::vector<std::string> command{w.checker};
    command.insert(command.end(), u.task->checker_options.begin(), u.task->checker_options.end());
    // The checker gets its options, then the tests directory as seen from the work directory, then
    // the task name.
    command.insert(command.end(), {u.layout->tests_from(w.work), u.task->name});
    w.checked = run_program(command, w.work.string(), KEEP_OUTPUT, w.checker_locks);
    if (cut_short(w, w.checked)) return false;
    std::error_code ec;
    // Success needs a started checker, status 0 and a regular grade file. Status 0 without the
    // file yields "<checker> ended with status 0 without a grade file".
    if (!w.checked.started || w.checked.status != 0 ||
        !fs::is_regular_file(w.file(kit::grade_file(u.task->name)), ec)) {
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
    const std::string name = kit::grade_file(u.task->name);
    try {
        // The grade file is checked against the block's numbers of criteria and tests.
        w.grades = kit::parse_grade_file(kit::read_grade_bytes(w.file(name).string()),
                                         kit::GradeShape{u.block->crits, u.block->tests});
    } catch (const std::exception& e) {
        return stop(w, name + ": " + e.what());
    }
    return true;
}

bool deliver(UnitWork& w) {
    const Unit& u = w.unit;
    // The record goes first: a unit cut short while its files move has none, and is graded again.
    std::error_code ec;
    // Removing the record first means a unit cut short mid-delivery has no record and is graded
    // again.
    fs::remove(u.record_file(), ec);
    if (ec) return stop(w, u.layout->shown(u.record_file()) + ": cannot be removed: " + ec.message());
    std::vector<std::string> names = unit_files(u.task->name);
    // A program compiled from a source replaces whatever stood as <task>.exe, and goes when the compile failed.
    if (w.record.compiled) names.push_back(kit::program_file(u.task->name));
    // Whatever stands under these names goes, planted files too; then this grading's files come.
    for (const std::string& name : names) {
        const fs::path to = u.dir / name;
        const bool there = fs::symlink_status(to, ec).type() != fs::file_type::not_found;
        // Any failure to clear a name stops the unit before any new file lands, so old and new
        // files never mix.
        if (platform::remove(to.string()) != 0) return stop(w, u.layout->shown(to) + ": cannot be removed");
        // touched records whether the contestant's directory changed, which grade_unit checks
        // before keeping an earlier grading.
        w.touched = w.touched || there;
    }
    for (const std::string& name : names) {
        const fs::path from = w.file(name), to = u.dir / name;
        // Only regular files move. A test the runner did not finish leaves its names empty.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        w.touched = true;
        fs::rename(from, to, ec);
        // rename cannot cross filesystems, so the file is copied instead; the staged original goes
        // with the work directory.
        if (ec == std::errc::cross_device_link) {
            fs::copy_file(from, to, ec);
        }
        if (ec) return stop(w, u.layout->shown(to) + ": cannot be written: " + ec.message());
    }
    // Stamped after the move, so unit_current sees exactly these files as current.
    w.record.files = files_stamp(u);
    // This stamp lets submission_in recognise the delivered program as compiled and not handed in.
    if (w.record.compiled) w.record.program = file_stamp(u.program());
    return true;
}

UnitRecord grade_unit(const Unit& u, const std::vector<int>& tests, const Slot& slot, const FileLock& unit_lock,
                      const std::string& stamp) {
    // Read before any step, because deliver removes the record.
    const std::optional<UnitRecord> previous = read_record(u);
    // A work directory as deep as a contestant's, so that the test directory is as far.
    std::error_code ec;
    fs::create_directories(u.layout->scratch(), ec);
    // mkdtemp fills in the X characters of the template in place; a null result means there is no
    // work directory.
    std::string work = (u.layout->scratch() / "stage.XXXXXX").string();
    UnitWork w(u, mkdtemp(work.data()) ? fs::path(work) : fs::path(), tests, slot.number);
    w.runner_locks = {slot.lock.fd(), unit_lock.fd()};
    // The checker holds only the unit lock; kitrun also holds the slot lock.
    w.checker_locks = {unit_lock.fd()};
    w.record.stamp = stamp;
    w.record.no_sandbox = u.no_sandbox;
    if (w.work.empty())
        stop(w, u.layout->shown(u.layout->scratch()) + ": no work directory can be made there");
    else
        run_steps(w, GRADING_STEPS);
    // The work directory is removed whatever the outcome.
    if (!w.work.empty()) fs::remove_all(w.work, ec);
    // A failed grading that touched nothing keeps an earlier successful record, with the new
    // problem as regrade_problem. The caller still gets the failed record, whose problem becomes
    // the write error when the kept record could not be written.
    if (w.record.state == kit::UnitState::FAILED && !w.touched && previous &&
        previous->state != kit::UnitState::FAILED) {
        // Nothing of the earlier grading changed: its grades stand, marked as not regraded.
        UnitRecord kept = *previous;
        kept.regrade_problem = w.record.problem;
        const UnitRecord written = write_record(u, kept);
        UnitRecord shown = w.record;
        if (written.state == kit::UnitState::FAILED) shown.problem = written.problem;
        return shown;
    }
    return write_record(u, w.record);
}

// For slot 2, no sandbox and tests {1, 3}, the limit options come first, then "--slot 2
// --no-sandbox --", the tests directory, the work directory, the task name, and "1" and "3". An
// empty test list adds no numbers.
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
