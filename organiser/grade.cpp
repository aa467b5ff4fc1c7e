// contest grade, unit and results: the units chosen, run side by side, and
// the results gathered from the contestants' directories.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "fingerprint_pass.h"
#include "fingerprints.h"
#include "lock.h"
#include "process.h"
#include "progress.h"
#include "results_live.h"
#include "results_write.h"
#include "session.h"
#include "unit_lock.h"
#include "unit_steps.h"

namespace contest {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "contest: %s\n", line.c_str()); }

std::optional<FileLock> lock_contest(const Layout& layout, FileLock::Mode mode) {
    std::error_code ec;
    std::filesystem::create_directories(layout.scratch(), ec);
    try {
        auto l = FileLock::try_take(layout.lock().string(), mode);
        if (!l) say(layout.root.string() + ": another grading run holds this contest directory");
        return l;
    } catch (const std::exception& e) {
        say(e.what());
        return std::nullopt;
    }
}

std::optional<std::vector<Unit>> chosen(const Session& s, const Selection& sel) {
    try {
        return s.select_units(sel);
    } catch (const ContestError& e) {
        say(e.what());
        return std::nullopt;
    }
}

// A unit to grade: the fingerprint of its inputs, and the tests to run.
struct Todo {
    const Unit* unit;
    std::string stamp;
    std::vector<int> tests;  // all when empty
};

// Whether the unit is graded, and on which tests: only the chosen ones when
// the rest of its results come from the same program and data; else all,
// and the organiser is told.
std::optional<Todo> todo_of(const Unit& u, const Selection& sel) {
    std::string stamp = unit_stamp(u);
    const bool current = unit_current(u, stamp);
    if (!sel.all && sel.tests.empty() && current) return std::nullopt;
    if (!sel.tests.empty() && !current)
        say(terminal(u.label()) + ": not graded from its present program, tests and settings: every test is run");
    return Todo{&u, std::move(stamp), current ? sel.tests : std::vector<int>{}};
}

// Every entry of contestants/ that is no contestant, named once.
void name_not_contestants(const Layout& layout) {
    for (const std::string& line : layout.not_contestants()) say(terminal(line));
}

// Whether this machine can run the units, asked of the runner once before
// any unit runs, so that a machine fault changes no unit. Told when not.
bool machine_ready(const Session& s, const Selection& sel) {
    const std::string runner = find_program("kitrun", s.layout.root.string());
    if (runner.empty()) {
        say(not_installed("the runner kitrun") + "; nothing was graded");
        return false;
    }
    const Slot slot = take_slot();
    std::vector<std::string> probe{runner, "--probe", "--slot", std::to_string(slot.number)};
    if (sel.no_sandbox) probe.push_back("--no-sandbox");
    const Finished f = run_program(probe, s.layout.root.string(), KEEP_OUTPUT, {slot.lock.fd()});
    if (f.started && f.status == 0) return true;
    say("the runner cannot run programs on this machine: " + (f.started ? line_from(f.output, "kitrun:") : f.output) +
        "; nothing was graded");
    return false;
}

std::string unit_line(const Unit& u, const UnitRecord& r) {
    std::string line = u.label() + ": " + std::string(kit::name_of(r.state));
    if (r.state == kit::UnitState::FAILED) line = u.label() + ": FAILED: " + r.problem;
    else if (!r.problem.empty()) line += " (" + r.problem + ")";  // what was handed in and not used, why it did not compile
    if (u.no_sandbox) line += " (" + std::string(NO_SANDBOX_MARK) + ")";
    return terminal(line);
}

// Takes the unit's lock, waiting while another holds it; std::nullopt (told) when it cannot.
std::optional<FileLock> unit_lock(const Unit& u) {
    try {
        return lock_unit(u);
    } catch (const std::exception& e) {
        say(e.what());
        return std::nullopt;
    }
}

// Runs the unit with its lock held; an INTERRUPTED record when the run was
// interrupted while waiting for the lock.
UnitRecord locked_run(const Unit& u, const std::vector<int>& tests, const Slot& slot, const std::string& stamp) {
    const auto lock = unit_lock(u);
    if (!lock) {
        UnitRecord r;
        r.state = interrupted() ? kit::UnitState::INTERRUPTED : kit::UnitState::FAILED;
        r.problem = "its lock in " + u.layout->shown(u.layout->scratch()) + " cannot be taken";
        return r;
    }
    return grade_unit(u, tests, slot, *lock, stamp);
}

// Gathers and writes the results; false (told) when they cannot be written.
bool publish(const Session& s) {
    const Results r = collect(s.layout, s.config, s.description);
    // An interrupted gathering (a file that would not end) publishes nothing.
    if (interrupted()) {
        say("interrupted: no results were written");
        return false;
    }
    try {
        write_results(s.layout, r);
    } catch (const std::exception& e) {
        say(e.what());
        return false;
    }
    std::fputs(ranking_text(r).c_str(), stdout);
    for (const auto& c : r.contestants)
        for (const auto& t : c.tasks) {
            if (t.stale) say(terminal(c.name + "/" + t.task) + ": stale: graded before its program, tests or settings changed");
            if (t.no_sandbox) say(terminal(c.name + "/" + t.task) + ": graded " + NO_SANDBOX_MARK);
        }
    std::printf("results: %s\n", (s.layout.results() / "results.html").c_str());
    return true;
}

}  // namespace

int cmd_grade(const std::string& dir, const Selection& sel, unsigned jobs) {
    watch_interrupts();
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    const Session& s = *o;
    const auto lock = lock_contest(s.layout, FileLock::EXCLUSIVE);
    if (!lock) return EXIT_CANNOT;
    const FingerprintCall fingerprints(s.layout.fingerprints());
    name_not_contestants(s.layout);
    const auto units = chosen(s, sel);
    if (!units) return EXIT_CANNOT;
    std::vector<Todo> todo;
    {
        const FingerprintPass pass;
        for (const Unit& u : *units)
            if (auto t = todo_of(u, sel)) todo.push_back(std::move(*t));
    }
    if (interrupted()) return EXIT_INTERRUPTED;
    if (!todo.empty() && !machine_ready(s, sel)) return EXIT_CANNOT;
    const unsigned workers = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(todo.size())));
    if (todo.empty())
        std::printf("0 of %zu units to grade: nothing changed since they were graded\n", units->size());
    else
        std::printf("%zu of %zu units to grade, %u at a time\n", todo.size(), units->size(), workers);
    std::fflush(stdout);

    Progress progress(todo.size(), isatty(2));
    LiveResults live(s);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        const Slot slot = take_slot();
        for (size_t i; !interrupted() && (i = next++) < todo.size();) {
            const Unit& u = *todo[i].unit;
            const UnitRecord r = locked_run(u, todo[i].tests, slot, todo[i].stamp);
            if (r.state == kit::UnitState::INTERRUPTED) break;
            progress.done(unit_line(u, r), r.state == kit::UnitState::FAILED);
            live.unit_finished();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < workers; ++k) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    progress.finish();
    if (interrupted()) {
        say("interrupted: the finished units are kept; the next run goes on from there");
        return EXIT_INTERRUPTED;
    }
    if (!publish(s)) return interrupted() ? EXIT_INTERRUPTED : EXIT_CANNOT;
    return progress.failures() ? EXIT_PROBLEMS : 0;
}

int cmd_unit(const std::string& dir, const std::string& contestant, const std::string& task, const Selection& sel) {
    watch_interrupts();
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    const Session& s = *o;
    const auto lock = lock_contest(s.layout, FileLock::SHARED);
    if (!lock) return EXIT_CANNOT;
    const FingerprintCall fingerprints(s.layout.fingerprints());
    Selection one = sel;
    one.contestants = {contestant};
    one.tasks = {task};
    const auto units = chosen(s, one);
    if (!units) return EXIT_CANNOT;
    const Unit& u = units->front();
    // Looked at with the unit's lock held: another process may have graded it meanwhile.
    const auto unit = unit_lock(u);
    if (!unit) return interrupted() ? EXIT_INTERRUPTED : EXIT_CANNOT;
    const std::optional<Todo> todo = todo_of(u, one);
    if (!todo) {
        std::printf("%s: up to date\n", terminal(u.label()).c_str());
        return 0;
    }
    if (interrupted()) return EXIT_INTERRUPTED;
    const Slot slot = take_slot();
    const UnitRecord r = grade_unit(u, todo->tests, slot, *unit, todo->stamp);
    if (r.state == kit::UnitState::INTERRUPTED) return EXIT_INTERRUPTED;
    std::printf("%s\n", unit_line(u, r).c_str());
    return r.state == kit::UnitState::FAILED ? EXIT_PROBLEMS : 0;
}

int cmd_results(const std::string& dir) {
    watch_interrupts();
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    // Not beside a grading run, which is writing what is read here.
    const auto lock = lock_contest(o->layout, FileLock::EXCLUSIVE);
    if (!lock) return EXIT_CANNOT;
    const FingerprintCall fingerprints(o->layout.fingerprints());
    name_not_contestants(o->layout);
    if (!publish(*o)) return interrupted() ? EXIT_INTERRUPTED : EXIT_CANNOT;
    return 0;
}

}  // namespace contest
