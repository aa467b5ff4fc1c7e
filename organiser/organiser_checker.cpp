/*
 * Runs an organiser's checker on one test through kitrun's tool mode and turns its end into a
 * verdict. A CheckerScratch makes a private directory with the feedback directory already in it;
 * the caller copies "input", "output" and "answer" in with take before run_checker_program, which
 * adds the program, builds the protocol's request, calls kitrun and reads its record into a
 * CheckerEnd. judge then maps that end to ACCEPTED, WRONG or FAILED under testlib's or the Kattis
 * exit codes.
 */
#include "organiser_checker.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "codepages.h"
#include "regular_file.h"
#include "tool_call.h"
#include "unit_steps.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// The first bytes of a message are all that is read of it.
constexpr size_t MESSAGE_BYTES = 4096;
constexpr const char* PROGRAM = "checker";
constexpr const char* RECORD = "record.json";
// The checker's processes at once, as for a contestant's program.
constexpr int64_t CHECKER_PROCESSES = 64;

// The first bytes of a file the checker wrote (never through a link, never a FIFO); empty when there is none.
std::string first_bytes(const std::string& path) {
    std::string bytes;
    try {
        kit::read_chunks(
            path,
            [&](std::string_view chunk) {
                // A chunk is cut to what is still missing: a 3000-byte and then a 2000-byte chunk
                // keep 3000 and 1096 bytes, and later chunks add nothing.
                if (bytes.size() < MESSAGE_BYTES) bytes.append(chunk.substr(0, MESSAGE_BYTES - bytes.size()));
            },
            platform::Links::REFUSE);
    } catch (const kit::FileProblem&) {
    }
    return bytes;
}

// kitrun's limits for the checker. What it writes into its working
// directory (its feedback) is bounded by its output limit too.
kit::RunLimits run_limits(const CheckerLimits& l) {
    kit::RunLimits r = kit::RunLimits::defaults();
    r.cpu_ms = l.cpu_ms;
    r.wall_ms = l.wall_ms;
    r.memory_mib = l.memory_mib;
    r.output_kib = l.output_kib;
    r.disk_kib = l.output_kib;
    r.processes = CHECKER_PROCESSES;
    return r;
}

// The protocol's command line: testlib's checker reads the three files,
// Kattis's validator the contestant's output on standard input.
kit::ToolRequest request(const CheckerCall& call, const CheckerScratch& scratch) {
    kit::ToolRequest r;
    // testlib: "checker input output answer", the output handed in as a file. Kattis: "checker
    // input answer feedback/", the output on standard input and the feedback directory collected
    // back. The checker's own arguments follow in both.
    const auto in = [&](const char* name) { r.files_in.push_back({name, scratch.file(name)}); };
    in(PROGRAM);
    in("input");
    in("answer");
    r.argv = {PROGRAM, "input"};
    if (call.protocol == Protocol::TESTLIB) {
        in("output");
        r.argv.insert(r.argv.end(), {"output", "answer"});
    } else {
        r.stdin_file = scratch.file("output");
        r.feedback_dir = scratch.file(kit::TOOL_FEEDBACK_DIR);
        r.argv.insert(r.argv.end(), {"answer", std::string(kit::TOOL_FEEDBACK_DIR) + "/"});
    }
    r.argv.insert(r.argv.end(), call.args.begin(), call.args.end());
    r.record = scratch.file(RECORD);
    return r;
}

// Standard error beyond the output limit, as far as kitrun kept it to tell.
bool stderr_over(const kit::ToolResult& r, const CheckerLimits& l) {
    // The limit in bytes: output_kib 64 gives 65536. A head cut by kitrun that has reached the
    // limit means more was written than it kept.
    const uint64_t limit = static_cast<uint64_t>(l.output_kib) << 10;
    return r.stderr_head.size() > limit || (r.stderr_cut && r.stderr_head.size() >= limit);
}

// How the checker ended, from kitrun's record.
void read_end(const kit::ToolResult& r, const CheckerLimits& limits, CheckerEnd& end) {
    switch (r.code) {
        case outcome::TIME_LIMIT:
        case outcome::WALL_LIMIT:
        case outcome::MEMORY_LIMIT:
        case outcome::OUTPUT_LIMIT:
            end.started = true;
            end.limit = r.code;
            return;
        case outcome::SANDBOX_FAILURE: end.start_problem = "the sandbox: " + r.reason; return;
        default: break;
    }
    // Neither an exit status nor a signal means the checker never ran, and kitrun's reason says
    // why.
    if (!r.exit_status && !r.signal) {
        end.start_problem = r.reason;  // it could not be started
        return;
    }
    end.started = true;
    end.status = r.exit_status.value_or(-1);
    end.signal = r.signal.value_or(0);
    // Standard error past the limit makes even a clean exit count as an output limit, which judge
    // treats as FAILED.
    if (stderr_over(r, limits)) end.limit = outcome::OUTPUT_LIMIT;
}

std::string signal_name(int sig) {
    const char* d = strsignal(sig);
    return "signal " + std::to_string(sig) + (d ? std::string(" (") + d + ")" : "");
}

// Up to 200 bytes of the checker's own words, valid UTF-8, for the unit's problem.
std::string quoted(const std::string& said) {
    // The 200-byte cut can split a character; sanitising afterwards turns that into valid UTF-8.
    // Tabs and line ends become spaces so the message stays one line, and an empty result adds no
    // ": ".
    std::string s = kit::sanitize_utf8(said.substr(0, 200));
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "" : ": " + s;
}

}  // namespace

CheckerScratch::CheckerScratch() {
    std::string dir = (fs::temp_directory_path() / "kit-checker.XXXXXX").string();
    // mkdtemp writes the six random characters into dir itself and makes the directory readable
    // only by its owner.
    if (!mkdtemp(dir.data())) throw std::runtime_error(std::string("cannot make a scratch directory: ") + strerror(errno));
    base_ = dir;
    if (mkdir(file(kit::TOOL_FEEDBACK_DIR).c_str(), 0700) != 0)
        throw std::runtime_error(base_ + ": cannot prepare the scratch directory: " + strerror(errno));
}

CheckerScratch::~CheckerScratch() {
    std::error_code ec;
    // Errors are swallowed so that the destructor never throws.
    fs::remove_all(base_, ec);
}

bool CheckerScratch::take(const std::string& from, const std::string& as, platform::Links links) const {
    return copy_in(from, file(as), links);
}

CheckerEnd run_checker_program(const CheckerCall& call, const CheckerScratch& scratch) {
    CheckerEnd end;
    try {
        // The organiser's program may be reached through a link; a copy that fails or throws
        // becomes the start problem.
        if (!scratch.take(call.program, PROGRAM, platform::Links::FOLLOW))
            throw std::runtime_error(call.program + ": missing");
    } catch (const std::exception& e) {
        end.start_problem = e.what();
        return end;
    }
    const ToolCall c = call_tool({call.runner, run_limits(call.limits), call.slot, call.locks, scratch.base(), call.no_sandbox},
                                 request(call, scratch));
    // kitrun's own end is kept even when the checker never started.
    end.runner = c.kitrun;
    if (!c.result) {
        end.start_problem = c.problem;
        return end;
    }
    const kit::ToolResult& r = *c.result;
    read_end(r, call.limits, end);
    if (!end.started) return end;
    const std::string testlib_said = r.stderr_head.substr(0, MESSAGE_BYTES);
    // A Kattis checker with an empty or missing judgemessage.txt falls back to its standard error.
    end.said = call.protocol == Protocol::KATTIS ? first_bytes(scratch.file(kit::TOOL_FEEDBACK_DIR) + "/judgemessage.txt")
                                                 : testlib_said;
    if (end.said.empty()) end.said = testlib_said;
    return end;
}

Judgement judge(Protocol protocol, const CheckerEnd& end, const CheckerLimits& limits) {
    // ACCEPTED and WRONG carry the checker's message as read, up to 4096 bytes; only FAILED
    // messages get the short quoted form.
    const std::string said = quoted(end.said);
    if (!end.started) return {Verdict::FAILED, end.start_problem};
    switch (end.limit) {
        case outcome::WALL_LIMIT:
            return {Verdict::FAILED, "exceeded its wall time limit of " + std::to_string(limits.wall_ms) + " ms" + said};
        case outcome::TIME_LIMIT:
            return {Verdict::FAILED, "exceeded its CPU time limit of " + std::to_string(limits.cpu_ms) + " ms" + said};
        case outcome::MEMORY_LIMIT:
            return {Verdict::FAILED, "exceeded its memory limit of " + std::to_string(limits.memory_mib) + " MiB" + said};
        case outcome::OUTPUT_LIMIT:
            return {Verdict::FAILED, "exceeded its output limit of " + std::to_string(limits.output_kib) + " KiB" + said};
        default: break;
    }
    if (end.signal) return {Verdict::FAILED, "was ended by " + signal_name(end.signal) + said};
    if (protocol == Protocol::TESTLIB) {
        switch (end.status) {
            // testlib: 0 accepted, 1 and 2 wrong, 3 the checker's own failure; a status of 5 fails
            // with "ended with exit code 5, ...".
            case 0: return {Verdict::ACCEPTED, end.said};
            case 1:
            case 2: return {Verdict::WRONG, end.said};
            case 3: return {Verdict::FAILED, "said it failed (testlib exit code 3)" + said};
        }
        return {Verdict::FAILED, "ended with exit code " + std::to_string(end.status) +
                                     ", which testlib's protocol does not have (0, 1, 2 or 3)" + said};
    }
    if (end.status == 42) return {Verdict::ACCEPTED, end.said};
    if (end.status == 43) return {Verdict::WRONG, end.said};
    return {Verdict::FAILED, "ended with exit code " + std::to_string(end.status) +
                                 ", which the Kattis protocol does not have (42 or 43)" + said};
}

}  // namespace contest
