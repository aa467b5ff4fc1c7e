// kitrun's tool mode: one program (a compiler, an organiser's checker) run
// in the same sandbox as contestants' programs, on files handed in, with
// named result files taken out afterwards. contest builds the command line
// with tool_command and reads kitrun's record back with parse_tool_result.
//
//   kitrun --tool --record <file> [limits] [--slot N] [--no-sandbox]
//          [--stdin <file>] [--in <name>=<path>]... [--out <name>=<path>]...
//          [--feedback <dir>] -- <argv>...
//
// The working directory starts empty but for the files of --in, copied in
// read-only (mode 0444; 0555 for the one argv[0] names) under their plain
// names; the tool may write into it up to the disk limit, any one file up to
// the output limit. argv[0] is an absolute path of a system program
// (/usr/bin/g++), seen read-only as on the host, or the name of a file of
// --in, run from the working directory. The caller resolves its own
// placeholders: the tool sees only plain names relative to its working
// directory. Standard input is the --stdin file, else empty; standard output
// counts against the output limit; the first TOOL_KEEP_BYTES of it and of
// standard error are kept in the record. After the run each --out name that
// is a regular file of the working directory (never through a link) is
// copied to its path; with --feedback, the directory TOOL_FEEDBACK_DIR is
// made in the working directory before the run and its regular files are
// copied into <dir> afterwards.
//
// kitrun's exit status is RAN (kitrun_protocol.h) when the tool was started
// or the attempt is in the record, whatever its end; the record says how it
// ended. The other statuses mean no record was written.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kit {

inline constexpr const char* TOOL_OPTION = "--tool";
inline constexpr const char* TOOL_FEEDBACK_DIR = "feedback";  // in the working directory, with --feedback
inline constexpr std::size_t TOOL_KEEP_BYTES = 65536;         // of standard output and of standard error
inline constexpr std::size_t TOOL_MAX_FEEDBACK_FILES = 64;    // taken out of the feedback directory

// A file of the tool's working directory: its plain name there, its path on the host.
struct ToolFile {
    std::string name;
    std::string path;
};

struct ToolRequest {
    std::vector<std::string> argv;   // the tool's argument list, placeholders resolved
    std::string stdin_file;          // empty: no input
    std::vector<ToolFile> files_in;  // copied in before the run, read-only
    std::vector<ToolFile> files_out; // taken out after the run when they are regular files
    std::string feedback_dir;        // empty: no feedback directory
    std::string record;              // where kitrun writes the record
};

struct ToolResult {
    outcome::Code code = outcome::SANDBOX_FAILURE;  // OK: exit status 0 within every limit
    std::string reason;                             // how it ended, in words
    std::optional<int> exit_status;
    std::optional<int> signal;
    int64_t cpu_ms = 0, wall_ms = 0;
    std::optional<int64_t> peak_memory_kib;
    std::string stdout_head, stderr_head;  // the first TOOL_KEEP_BYTES of each
    bool stdout_cut = false, stderr_cut = false;
    std::vector<std::string> taken;    // names of --out copied out
    std::vector<std::string> missing;  // names of --out not left as regular files
    std::vector<std::string> feedback; // files copied out of the feedback directory
    std::string work_dir;  // the tool's working directory as it saw it, for removing from its messages
    bool sandbox = false;

    // The tool ended by itself with exit status 0, within every limit.
    bool ok() const { return code == outcome::OK; }
    // It ended by itself (exit status or signal), not at a limit or for the sandbox.
    bool ended_itself() const { return code == outcome::OK || code == outcome::RUNTIME_ERROR; }
};

struct ToolRecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// kitrun's command line for the request: limit_args ({"--cpu-ms", "1000",
// ...}), the slot, --no-sandbox when asked, then the request.
std::vector<std::string> tool_command(const std::string& kitrun, const std::vector<std::string>& limit_args, int slot,
                                      bool no_sandbox, const ToolRequest& r);

// The record as kitrun writes it (JSON), and read back. Throws ToolRecordError.
std::string tool_result_text(const ToolResult& r);
ToolResult parse_tool_result(std::string_view bytes);

}  // namespace kit
