/*
 * Holds the process-wide interrupt flag, builds units, and keeps a unit's record. unit_stamp
 * fingerprints everything a unit's grades follow from. files_stamp fingerprints the grade file and
 * run records the unit left. read_record and write_record keep both stamps, with the unit's state,
 * as JSON in scratch space. unit_current compares a fresh stamp and the present files with that
 * record, so a unit is graded again only when an input changed, its files were touched, or its
 * last grading failed.
 */
#include "unit.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "fingerprints.h"
#include "hashing.h"
#include "process.h"
#include "regular_file.h"
#include "submission.h"
#include "table_limits.h"

namespace contest {

namespace {

// Atomic, because the signal handler sets it while grading threads read it.
std::atomic<bool> g_interrupted{false};

extern "C" void on_interrupt(int) { g_interrupted = true; }

}  // namespace

bool interrupted() { return g_interrupted; }
void note_interrupt() { g_interrupted = true; }

// sa_flags stays zero, so SA_RESTART is not set and a blocking call hit by one of these signals
// may return with EINTR. The handler only sets the flag.
void watch_interrupts() {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

Unit contestant_unit(const Layout& layout, const std::string& contestant, const TaskConfig& task,
                     const ContestTask* block, bool no_sandbox) {
    // The unit keeps pointers to layout and task, so both must outlive it.
    return Unit{&layout, contestant, &task, block, no_sandbox, layout.contestant(contestant)};
}

std::string unit_stamp(const Unit& u) {
    Hasher h;
    h.add_piece(u.task->name);
    h.add_piece(u.task->checker);
    for (const std::string& o : u.task->checker_options) h.add_piece(o);
    // The protocol name, arguments and checker limits count only for an organiser's checker with a
    // protocol.
    if (const auto p = u.task->protocol) {
        h.add_piece(*p == Protocol::KATTIS ? "kattis" : "testlib");
        for (const std::string& a : u.task->checker_args) h.add_piece(a);
        const CheckerLimits& l = u.task->checker_limits;
        for (int64_t v : {l.cpu_ms, l.wall_ms, l.memory_mib, l.output_kib}) h.add_piece(std::to_string(v));
    }
    for (const std::string& a : u.task->limits.runner_args()) h.add_piece(a);
    h.add_piece(u.no_sandbox ? "no sandbox" : "sandbox");
    h.add_shared_file(u.layout->description());
    // Capped at MAXTEST, the same count run_records uses.
    for (int t = 1; t <= u.block->tests && t <= MAXTEST; ++t) {
        h.add_shared_file(u.layout->tests() / kit::test_input(u.task->name, t));
        h.add_shared_file(u.layout->tests() / kit::reference_output(u.task->name, t));
    }
    add_submission(h, u);
    // The checker is found as a run finds it, so a different program found there changes the
    // stamp.
    h.add_shared_file(find_program(u.task->checker, u.layout->root.string()));
    return h.hex();
}

// Clamped to 0..MAXTEST: a block of -1 tests gives 0 records.
int run_records(const Unit& u) { return std::clamp<int>(u.block->tests, 0, MAXTEST); }

std::string files_stamp(const Unit& u) {
    std::vector<std::string> records;
    for (int t = 1; t <= run_records(u); ++t) records.push_back(file_fingerprint(u.run_record(t).string()));
    return files_stamp(u, records);
}

std::string files_stamp(const Unit& u, const std::vector<std::string>& run_records) {
    Hasher h;
    h.add_file(u.grade_file());
    // The grade file comes first, then one fingerprint per test in test order, so the same files
    // in a different order give a different stamp.
    for (const std::string& f : run_records) h.add_fingerprint(f);
    return h.hex();
}

std::optional<UnitRecord> read_record(const Unit& u) {
    std::optional<std::string> bytes;
    try {
        // Capped at 64 KiB. A FileProblem is swallowed, so an unreadable record reads as no record
        // and the unit as never graded.
        bytes = kit::read_regular(u.record_file().string(), 65536);
    } catch (const kit::FileProblem&) {
    }
    if (!bytes) return std::nullopt;
    // Parses without throwing; malformed text yields a discarded value, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(*bytes, nullptr, false);
    if (!j.is_object() || !j.contains("state") || !j["state"].is_string()) return std::nullopt;
    const auto state = kit::recorded_unit_state(j["state"].get<std::string>());
    if (!state) return std::nullopt;
    UnitRecord r;
    r.state = *state;
    // Optional fields keep their defaults when absent or of the wrong type, so an older or partial
    // record still reads.
    if (j.contains("stamp") && j["stamp"].is_string()) r.stamp = j["stamp"];
    if (j.contains("problem") && j["problem"].is_string()) r.problem = j["problem"];
    if (j.contains("files") && j["files"].is_string()) r.files = j["files"];
    if (j.contains("regrade_problem") && j["regrade_problem"].is_string()) r.regrade_problem = j["regrade_problem"];
    // Only the JSON boolean true counts; 1 or "true" do not.
    r.no_sandbox = j.contains("no_sandbox") && j["no_sandbox"] == true;
    r.compiled = j.contains("compiled") && j["compiled"] == true;
    if (j.contains("program") && j["program"].is_string()) r.program = j["program"];
    if (j.contains("compile_log") && j["compile_log"].is_string()) r.compile_log = j["compile_log"];
    return r;
}

UnitRecord write_record(const Unit& u, UnitRecord rec) {
    // An interrupted unit writes nothing, so whatever record stands stays.
    if (rec.state == kit::UnitState::INTERRUPTED) return rec;
    // state, stamp and problem are always written. The other fields are written only when set,
    // which read_record turns back into the same defaults.
    nlohmann::json j{{"state", kit::name_of(rec.state)}, {"stamp", rec.stamp}, {"problem", rec.problem}};
    if (rec.no_sandbox) j["no_sandbox"] = true;
    if (!rec.files.empty()) j["files"] = rec.files;
    if (!rec.regrade_problem.empty()) j["regrade_problem"] = rec.regrade_problem;
    if (rec.compiled) j["compiled"] = true;
    if (!rec.program.empty()) j["program"] = rec.program;
    if (!rec.compile_log.empty()) j["compile_log"] = rec.compile_log;
    try {
        std::filesystem::create_directories(u.record_file().parent_path());
        // Invalid UTF-8, from names that may hold any bytes, is replaced rather than making dump
        // throw.
        write_atomically(u.record_file(), j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    } catch (const std::exception& e) {
        rec.state = kit::UnitState::FAILED;
        rec.problem = (rec.problem.empty() ? "" : rec.problem + "; ") + e.what();
    }
    return rec;
}

bool unit_current(const Unit& u, const std::string& stamp) {
    const auto r = read_record(u);
    // A failed unit, or one whose last regrade failed, is never current, even with matching
    // stamps.
    return r && r->state != kit::UnitState::FAILED && r->regrade_problem.empty() && r->stamp == stamp &&
           r->files == files_stamp(u);
}

}  // namespace contest
