// Runs a contestant's program on one test: in the sandbox, or (trusted
// programs only) directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "evidence.h"
#include "fd.h"
#include "run_limits.h"
#include "tool_run.h"

struct RunFiles {
    std::string task;
    int input = -1;    // the test input, open for reading
    int program = -1;  // <task>.exe, open for reading
    std::string spool_dir;  // where the standard output is kept during the run: the contestant's directory
};

// One run of a tool (kitrun --tool, tool_run.h): the files it is handed and
// the names it leaves.
struct ToolJob {
    std::vector<std::string> argv;  // argv[0]: an absolute path, or the name of a file handed in
    int input = -1;                 // standard input, open for reading
    std::vector<std::pair<std::string, int>> files_in;  // name in the working directory, open for reading
    std::vector<kit::ToolFile> files_out;
    std::string feedback_dir;  // on the host; empty: none
    std::string spool_dir;     // where the standard output is kept during the run
};

struct Run {
    Evidence evidence;
    Fd output;                // the output to copy, read from its start; none when the program left none
    std::string output_from;  // "file" (<task>.ki of the working directory), "stdout", or empty
    uint64_t output_bytes = 0;
    kit::ToolResult tool;     // a tool's run: the names taken out, the working directory it saw
};

class Runner {
public:
    virtual ~Runner() = default;
    virtual Run run(const RunFiles& files) = 0;
    virtual Run tool(const ToolJob& job) = 0;
    virtual bool sandboxed() const = 0;
};

// The machine cannot run the program as asked; the message says what to install or enable.
struct Unavailable {
    std::string what;
};

// The working directory of one run, before and after it.
namespace workspace {

// Copies the test input in as <task>.be (mode 0644) and the program as
// <task>.exe (mode 0755); returns <task>.be opened for reading, the
// program's standard input. Throws files::Error.
Fd stock(const std::string& work, const RunFiles& files);
// The program alone, for a run whose input is bound in (input_bind.h).
void stock_program(const std::string& work, const RunFiles& files);

// After the run, the output: the regular file <task>.ki the program left in
// its working directory, else its standard output; anything else of that
// name (a link, a directory) means no output. Sets output_over when it is
// above the output limit.
void take_output(const std::string& work, const std::string& task, int stdout_file, const kit::RunLimits& limits, Run& run);

// A tool's files: each handed-in file copied in read-only (0444, 0555 for
// the one argv[0] names), and the feedback directory made, owned by owner
// (when given). Returns the memory the copies take. Throws files::Error.
uint64_t stock_tool(const std::string& work, const ToolJob& job, std::optional<unsigned> owner);

// The program of a tool's run as it is started in a working directory seen as box.
std::string tool_program(const ToolJob& job, const std::string& box);

// After a tool's run: the names of files_out that are regular files of the
// working directory (opened without following links) copied out, and the
// regular files of the feedback directory; the head of the standard output
// kept in stdout_file. Fills run.tool. Throws files::Error.
void take_tool_files(const std::string& work, const ToolJob& job, const kit::RunLimits& limits, int stdout_file,
                     Run& run);

}  // namespace workspace
