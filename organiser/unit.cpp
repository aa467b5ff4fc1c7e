#include "unit.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "exit_status.h"
#include "hashing.h"
#include "process.h"
#include "table_limits.h"

namespace contest {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void on_interrupt(int) { g_interrupted = true; }

const char* const STATE_NAMES[] = {"graded", "no program", "failed", "interrupted"};


std::string runner_problem(const Finished& r) {
    const std::string said = line_from(r.output, "kitrun:");
    const std::string tail = said.empty() ? "" : ": " + said;
    if (!r.started) return "the runner could not be started: " + r.output;
    switch (r.status) {
        case kitrun_exit::NO_SANDBOX: return "the runner cannot sandbox on this machine" + tail;
        case kitrun_exit::SLOT_BUSY: return "the runner's slot is in use" + tail;
        case kitrun_exit::USAGE: return "the runner refused its command line" + tail;
        case kitrun_exit::BAD_CONTEST: return "the runner found bad contest data" + tail;
        default: return "the runner ended with status " + std::to_string(r.status) + tail;
    }
}

// Whether the run was interrupted: Ctrl-C reaches the programs of the unit
// too, and one of them may end of it before this process notices.
bool cut_short(const Finished& f) {
    if (f.signal == SIGINT || f.status == 128 + SIGINT) g_interrupted = true;
    return g_interrupted;
}

UnitRecord finish(const Unit& u, UnitRecord rec) {
    if (rec.state == UnitState::INTERRUPTED) return rec;
    nlohmann::json j{{"state", state_name(rec.state)}, {"stamp", rec.stamp}, {"problem", rec.problem}};
    if (u.no_sandbox) j["no_sandbox"] = true;
    try {
        write_atomically(u.file(".unit"), j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } catch (const std::exception& e) {
        rec.state = UnitState::FAILED;
        rec.problem = (rec.problem.empty() ? "" : rec.problem + "; ") + e.what();
    }
    return rec;
}

}  // namespace

const char* state_name(UnitState s) { return STATE_NAMES[static_cast<int>(s)]; }

bool interrupted() { return g_interrupted; }

void watch_interrupts() {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

std::string unit_stamp(const Unit& u) {
    Hasher h;
    h.add_piece(u.task->name);
    h.add_piece(u.task->checker);
    for (const std::string& a : u.task->limits.runner_args()) h.add_piece(a);
    h.add_piece(u.no_sandbox ? "no sandbox" : "sandbox");
    h.add_file(u.layout->description());
    for (int t = 1; t <= u.block->tests && t <= MAXTEST; ++t) {
        h.add_file(u.layout->tests() / (u.task->name + ".be" + suffix(t)));
        h.add_file(u.layout->tests() / (u.task->name + ".ki" + suffix(t)));
    }
    h.add_file(u.file(".exe"));
    h.add_file(find_program(u.task->checker, u.layout->root.string()));
    return h.hex();
}

std::optional<UnitRecord> read_record(const Unit& u) {
    std::ifstream in(u.file(".unit"), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(4096, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (!j.is_object() || !j.contains("state") || !j["state"].is_string()) return std::nullopt;
    UnitRecord r;
    const std::string s = j["state"];
    if (s == "graded") r.state = UnitState::GRADED;
    else if (s == "no program") r.state = UnitState::NO_PROGRAM;
    else if (s == "failed") r.state = UnitState::FAILED;
    else return std::nullopt;
    if (j.contains("stamp") && j["stamp"].is_string()) r.stamp = j["stamp"];
    if (j.contains("problem") && j["problem"].is_string()) r.problem = j["problem"];
    r.no_sandbox = j.contains("no_sandbox") && j["no_sandbox"] == true;
    return r;
}

bool unit_current(const Unit& u, const std::string& stamp) {
    const auto r = read_record(u);
    std::error_code ec;
    return r && r->state != UnitState::FAILED && r->stamp == stamp &&
           std::filesystem::is_regular_file(u.file(".grd"), ec);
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

UnitRecord run_unit(const Unit& u, const std::vector<int>& tests, const Slot& slot, const FileLock& unit_lock,
                    const std::string& stamp) {
    UnitRecord rec;
    const std::string root = u.layout->root.string();
    const std::string checker = find_program(u.task->checker, root);
    rec.stamp = stamp;
    // The old record goes first: a unit cut short leaves none, and is run again.
    std::error_code ec;
    std::filesystem::remove(u.file(".unit"), ec);
    if (ec) {
        rec.problem = u.file(".unit").string() + ": cannot be removed: " + ec.message();
        return rec;
    }
    const std::string runner = find_program("kitrun", root);
    if (runner.empty()) {
        rec.problem = not_installed("the runner kitrun");
        return finish(u, rec);
    }
    if (checker.empty()) {
        rec.problem = not_installed("the checker " + u.task->checker);
        return finish(u, rec);
    }
    const Finished ran = run_program(
        runner_command(runner, *u.task, slot.number, u.no_sandbox, u.layout->tests().string(), u.dir().string(), tests),
        u.dir().string(), KEEP_OUTPUT, {slot.lock.fd(), unit_lock.fd()});
    if (cut_short(ran)) {
        rec.state = UnitState::INTERRUPTED;
        return rec;
    }
    if (ran.status != kitrun_exit::RAN && ran.status != kitrun_exit::NO_PROGRAM) {
        rec.problem = runner_problem(ran);
        return finish(u, rec);
    }
    const Finished checked = run_program({checker, u.layout->tests_from(u.dir()), u.task->name}, u.dir().string(),
                                         KEEP_OUTPUT, {unit_lock.fd()});
    if (cut_short(checked)) {
        rec.state = UnitState::INTERRUPTED;
        return rec;
    }
    if (!checked.started || checked.status != 0 || !std::filesystem::is_regular_file(u.file(".grd"), ec)) {
        const std::string said = first_line(checked.output);
        rec.problem = u.task->checker + (checked.started ? " ended with status " + std::to_string(checked.status)
                                                         : " could not be started") +
                      (checked.status == 0 ? " without a grade file" : "") + (said.empty() ? "" : ": " + said);
        return finish(u, rec);
    }
    rec.state = ran.status == kitrun_exit::NO_PROGRAM ? UnitState::NO_PROGRAM : UnitState::GRADED;
    return finish(u, rec);
}

}  // namespace contest
