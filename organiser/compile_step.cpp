// The compile step of a unit: the source handed in, compiled by its
// language's command in kitrun's tool mode (the sandbox, the compiler's
// limits), into the program <task>.exe that the runner then runs.
#include <sys/stat.h>

#include <fstream>

#include "compile_log.h"
#include "languages.h"
#include "regular_file.h"
#include "submission.h"
#include "tool_call.h"
#include "unit_steps.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t MAX_SOURCE = 1 << 20;  // a source above this is refused unread
constexpr const char* COMPILE_RECORD = ".compile.json";

void add_problem(UnitWork& w, const std::string& what) {
    if (!what.empty()) w.record.problem += (w.record.problem.empty() ? "" : "; ") + what;
}

// The unit ends as a compile error; a contestant's earlier files go as a new grading's would.
bool compile_error(UnitWork& w, const std::string& source, const std::string& why, const std::string& log = "") {
    w.record.state = kit::UnitState::COMPILE_ERROR;
    add_problem(w, source + ": " + why);
    w.record.compile_log = log;
    if (w.unit.dir != w.work) deliver(w);
    return false;
}

// The source's bytes when it is a regular file of at most MAX_SOURCE bytes; else why not.
std::optional<std::string> read_source(const fs::path& p, std::string& why) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (!fs::is_regular_file(st)) {
        why = "not a regular file (a link, a FIFO or a device is never read)";
        return std::nullopt;
    }
    if (fs::file_size(p, ec) > MAX_SOURCE) {
        why = "larger than " + std::to_string(MAX_SOURCE >> 10) + " KiB";
        return std::nullopt;
    }
    try {
        if (auto bytes = kit::read_regular(p.string(), MAX_SOURCE, platform::Links::REFUSE)) return bytes;
        why = "gone while it was read";
    } catch (const kit::FileProblem&) {
        why = "not a regular file of at most " + std::to_string(MAX_SOURCE >> 10) + " KiB";
    }
    return std::nullopt;
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw kit::FileProblem(p.filename().string() + ": cannot be written");
}

// An interpreted program: the source behind a #! line that names the interpreter.
std::string script(const Language& l, const std::string& source) {
    std::string line = "#!" + l.run.front();
    if (l.run.size() > 1) line += " " + l.run[1];
    return line + "\n" + source;
}

}  // namespace

bool compile(UnitWork& w) {
    const Unit& u = w.unit;
    const Submission s = find_submission(u);
    if (!s.language) {
        add_problem(w, s.note);
        return true;
    }
    w.record.problem = s.note;  // what stage said of a <task>.exe no longer matters
    const Language& l = *s.language;
    const std::string& task = u.task->name;
    const std::string source = l.source_for(task), program = kit::program_file(task);
    std::error_code ec;
    fs::remove(w.file(program), ec);  // a <task>.exe handed in beside the source is never run
    w.record.compiled = true;
    std::string why;
    const std::optional<std::string> bytes = read_source(s.source, why);
    if (!bytes) return compile_error(w, source, why);
    if (w.runner.empty()) return stop(w, not_installed("the runner kitrun"));
    try {
        if (s.source != w.file(source)) write_file(w.file(source), *bytes);
    } catch (const kit::FileProblem& e) {
        return stop(w, e.what());
    }

    kit::ToolRequest req;
    req.argv = compile_argv(l, source, program);
    req.files_in = {{source, w.file(source).string()}};
    if (l.run.empty()) req.files_out = {{program, w.file(program).string()}};
    req.record = w.file(COMPILE_RECORD).string();
    const ToolCall call =
        call_tool({w.runner, u.task->compiling.limits, w.slot, w.runner_locks, w.work.string(), u.no_sandbox}, req);
    if (cut_short(w, call.kitrun)) return false;
    if (!call.result) return stop(w, "compiling " + source + ": " + call.problem);
    const kit::ToolResult& r = *call.result;
    if (!r.ok()) return compile_error(w, source, compile_failure(r), compile_log(r));
    if (l.run.empty() && r.taken.empty())
        return compile_error(w, source, "the compiler left no program " + program, compile_log(r));
    try {
        if (!l.run.empty()) write_file(w.file(program), script(l, *bytes));
    } catch (const kit::FileProblem& e) {
        return stop(w, e.what());
    }
    fs::permissions(w.file(program), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec, ec);
    if (s.source != w.file(source)) fs::remove(w.file(source), ec);
    return true;
}

}  // namespace contest
