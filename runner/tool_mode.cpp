/*
 * Runs kitrun's --tool mode. It parses the options and the tool's argument list, turns --in, --out
 * and --stdin into a ToolJob holding open descriptors, takes the machine's runner, runs the job
 * once and writes the judged result to the record. Every usage check throws Stop with USAGE before
 * take_machine is reached. A record that cannot be written ends as BAD_CONTEST. The run's outcome
 * is reported in the record and on standard output, not in the exit status.
 */
#include "tool_mode.h"

#include <fcntl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "files.h"
#include "machine.h"
#include "machine_options.h"
#include "record.h"
#include "tool_run.h"

namespace {

using namespace kitrun_exit;

struct ToolOptions {
    MachineOptions machine;
    std::string record, stdin_file, feedback_dir;
    std::vector<std::string> in, out, argv;
};

// A name in the working directory: one plain file name.
std::string plain(const std::string& name, const char* what) {
    // Refuses names that are empty, "." or "..", or that hold a slash, so "a/b" fails and each
    // name stays one entry of the working directory.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw Stop{USAGE, std::string(what) + ": \"" + name + "\" is not a plain file name"};
    return name;
}

// "name=path" of --in and --out.
kit::ToolFile name_and_path(const std::string& arg, const char* what) {
    const size_t eq = arg.find('=');
    // Splits at the first '=', so a path may itself hold '='. "x" and "x=" are refused here, and
    // "=p" fails in plain as an empty name.
    if (eq == std::string::npos || eq + 1 == arg.size())
        throw Stop{USAGE, std::string(what) + ": \"" + arg + "\" is not <name>=<path>"};
    return {plain(arg.substr(0, eq), what), arg.substr(eq + 1)};
}

Fd open_given(const std::string& path, const char* what) {
    try {
        // A files::Error from opening becomes a usage error prefixed with the option's name.
        return Fd(files::open_regular(path));
    } catch (const files::Error& e) {
        throw Stop{USAGE, std::string(what) + " " + e.what};
    }
}

// Starts from the runner's tool results (files taken and missing, feedback, stdout head). It adds
// the verdict judged from the evidence and limits, the measures, and the stderr tail as the
// record's stderr head.
kit::ToolResult result_of(const Run& run, const kit::RunLimits& limits, bool sandboxed) {
    const Evidence& e = run.evidence;
    const Verdict v = judge(e, limits);
    kit::ToolResult r = run.tool;
    r.code = v.code;
    r.reason = v.reason;
    put_measures(r, e);
    r.stderr_head = e.stderr_tail;
    r.stderr_cut = e.stderr_cut;
    r.sandbox = sandboxed;
    return r;
}

int run_tool(const ToolOptions& o) {
    // o.argv is empty when no "--" was given or nothing followed it.
    if (o.argv.empty()) throw Stop{USAGE, "no tool to run: its argument list follows --"};
    std::vector<Fd> in_files;
    ToolJob job;
    job.argv = o.argv;
    for (const std::string& arg : o.in) {
        const kit::ToolFile f = name_and_path(arg, "--in");
        // stock_tool makes a directory of this name, so an --in file may not take it.
        if (!o.feedback_dir.empty() && f.name == kit::TOOL_FEEDBACK_DIR)
            throw Stop{USAGE, "--in: \"" + f.name + "\" is the feedback directory's name"};
        // Each name is compared with those already added, and a repeated name is refused.
        for (const auto& [name, fd] : job.files_in)
            if (name == f.name) throw Stop{USAGE, "--in: \"" + f.name + "\" is named twice"};
        // in_files owns the descriptors for the rest of run_tool, and job.files_in holds only
        // their numbers.
        in_files.push_back(open_given(f.path, "--in"));
        job.files_in.emplace_back(f.name, in_files.back().get());
    }
    for (const std::string& arg : o.out) job.files_out.push_back(name_and_path(arg, "--out"));
    const std::string& program = o.argv.front();
    const bool handed_in = std::any_of(job.files_in.begin(), job.files_in.end(),
                                       [&](const auto& f) { return f.first == program; });
    // A relative tool must be one of the --in files, copied into the working directory. "cc" with
    // no --in cc=... is refused.
    if (program.front() != '/' && !handed_in)
        throw Stop{USAGE, "the tool \"" + program + "\" is neither an absolute path nor a file of --in"};
    // Without --stdin, the tool reads /dev/null.
    const Fd input = o.stdin_file.empty() ? Fd(open("/dev/null", O_RDONLY | O_CLOEXEC)) : open_given(o.stdin_file, "--stdin");
    job.input = input.get();
    job.feedback_dir = o.feedback_dir;
    const size_t slash = o.record.rfind('/');
    // The spool goes in the record's directory: "out/r.json" gives "out", "/r.json" gives "/", and
    // "r.json" gives ".".
    job.spool_dir = slash == std::string::npos ? "." : slash == 0 ? "/" : o.record.substr(0, slash);

    const Machine machine = take_machine(o.machine.limits, o.machine.no_sandbox);
    // An unsandboxed run is flagged on stderr here and in the record's sandbox field.
    if (!machine.runner->sandboxed())
        std::fprintf(stderr, "kitrun: warning: %s runs WITHOUT the sandbox (--no-sandbox)\n", program.c_str());
    const Run run = machine.runner->tool(job);
    const kit::ToolResult r = result_of(run, o.machine.limits, machine.runner->sandboxed());
    try {
        files::write_file(o.record, kit::tool_result_text(r));
    } catch (const files::Error& e) {
        // Failing to write the record is a contest-side fault, not a usage error.
        throw Stop{BAD_CONTEST, "the record " + e.what};
    }
    std::printf("%s: %s (%s)\n", program.c_str(), std::string(outcome::find(r.code)->name).c_str(), r.reason.c_str());
    // RAN is returned whatever the tool's outcome, since the outcome is in the record.
    return RAN;
}

}  // namespace

int tool_main(int argc, char** argv) {
    ToolOptions o;
    CLI::App app{"Runs one tool (a compiler, a checker) in the sandbox: the files of --in copied read-only into\n"
                 "its working directory, those of --out taken out afterwards, and how it ended in the record.",
                 "kitrun --tool [options] -- <argv>..."};
    // The flag is declared only so the parser accepts --tool, and its value is never read.
    bool tool = false;
    app.add_flag(kit::TOOL_OPTION, tool, "run one tool (this mode)");
    o.machine.add_to(app);
    app.add_option("--record", o.record, "where the record of the run is written (JSON)")->required();
    app.add_option("--stdin", o.stdin_file, "the tool's standard input (default: empty)");
    app.add_option("--in", o.in, "<name>=<path>: a file copied read-only into the working directory");
    app.add_option("--out", o.out, "<name>=<path>: a file taken out of the working directory after the run");
    app.add_option("--feedback", o.feedback_dir,
                   std::string("a directory that receives the files the tool leaves in ") + kit::TOOL_FEEDBACK_DIR + "/");
    app.footer("Exit status: 0 the record was written; 1 this machine cannot sandbox; 2 usage error;\n"
               "3 the record cannot be written; 5 the slot is in use.");
    // The tool's argument list follows the first "--", untouched by the parser.
    int dash = 1;
    while (dash < argc && std::string(argv[dash]) != "--") ++dash;
    // Everything after the first "--" is the tool's argv: "kitrun --tool --record r -- cc -c a.c"
    // gives "cc -c a.c". With no "--", dash equals argc and the list is empty.
    o.argv.assign(argv + std::min(dash + 1, argc), argv + argc);
    return parse_and_run(app, dash, argv, o.machine, [&] { return run_tool(o); });
}
