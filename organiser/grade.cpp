// contest grade, unit and results: the units chosen, run side by side, and
// the results gathered from the contestants' directories.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "lock.h"
#include "process.h"
#include "progress.h"
#include "results_live.h"
#include "results_write.h"
#include "session.h"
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

bool needs_run(const Unit& u, const Selection& sel, const std::string& stamp) {
    return sel.all || !sel.tests.empty() || !unit_current(u, stamp);
}

std::string unit_line(const Unit& u, const UnitRecord& r) {
    std::string line = u.label() + ": " + std::string(kit::name_of(r.state));
    if (r.state == kit::UnitState::FAILED) line = u.label() + ": FAILED: " + r.problem;
    return terminal(line);
}

// Gathers and writes the results; false (told) when they cannot be written.
bool publish(const Session& s) {
    const Results r = collect(s.layout, s.config, s.description);
    try {
        write_results(s.layout, r);
    } catch (const std::exception& e) {
        say(e.what());
        return false;
    }
    std::fputs(ranking_text(r).c_str(), stdout);
    for (const auto& c : r.contestants)
        for (const auto& t : c.tasks)
            if (t.stale) say(terminal(c.name + "/" + t.task) + ": stale: graded before its program, tests or settings changed");
    std::printf("results: %s\n", (s.layout.results() / "results.html").c_str());
    return true;
}

}  // namespace

int cmd_grade(const std::string& dir, const Selection& sel, unsigned jobs) {
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    const Session& s = *o;
    const auto lock = lock_contest(s.layout, FileLock::EXCLUSIVE);
    if (!lock) return EXIT_CANNOT;
    const auto units = chosen(s, sel);
    if (!units) return EXIT_CANNOT;
    std::vector<std::pair<const Unit*, std::string>> todo;  // with the fingerprint of its inputs
    for (const Unit& u : *units) {
        std::string stamp = unit_stamp(u);
        if (needs_run(u, sel, stamp)) todo.emplace_back(&u, std::move(stamp));
    }
    const unsigned workers = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(todo.size())));
    if (todo.empty())
        std::printf("0 of %zu units to grade: nothing changed since they were graded\n", units->size());
    else
        std::printf("%zu of %zu units to grade, %u at a time\n", todo.size(), units->size(), workers);
    std::fflush(stdout);

    watch_interrupts();
    Progress progress(todo.size(), isatty(2));
    LiveResults live(s);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        const Slot slot = take_slot();
        for (size_t i; !interrupted() && (i = next++) < todo.size();) {
            const Unit& u = *todo[i].first;
            const UnitRecord r = grade_unit(u, sel.tests, slot.number, todo[i].second);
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
    if (!publish(s)) return EXIT_CANNOT;
    return progress.failures() ? EXIT_PROBLEMS : 0;
}

int cmd_unit(const std::string& dir, const std::string& contestant, const std::string& task, const Selection& sel) {
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    const Session& s = *o;
    const auto lock = lock_contest(s.layout, FileLock::SHARED);
    if (!lock) return EXIT_CANNOT;
    Selection one = sel;
    one.contestants = {contestant};
    one.tasks = {task};
    const auto units = chosen(s, one);
    if (!units) return EXIT_CANNOT;
    const Unit& u = units->front();
    const std::string stamp = unit_stamp(u);
    if (!needs_run(u, one, stamp)) {
        std::printf("%s: up to date\n", terminal(u.label()).c_str());
        return 0;
    }
    watch_interrupts();
    const Slot slot = take_slot();
    const UnitRecord r = grade_unit(u, one.tests, slot.number, stamp);
    if (r.state == kit::UnitState::INTERRUPTED) return EXIT_INTERRUPTED;
    std::printf("%s\n", unit_line(u, r).c_str());
    return r.state == kit::UnitState::FAILED ? EXIT_PROBLEMS : 0;
}

int cmd_results(const std::string& dir) {
    const std::optional<Session> o = open_for_grading(dir);
    if (!o) return EXIT_CANNOT;
    // Not beside a grading run, which is writing what is read here.
    const auto lock = lock_contest(o->layout, FileLock::EXCLUSIVE);
    if (!lock) return EXIT_CANNOT;
    return publish(*o) ? 0 : EXIT_CANNOT;
}

}  // namespace contest
