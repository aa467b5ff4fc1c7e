/*
 * Builds kitrun's tool-mode command line from a ToolRequest, and writes and reads the JSON record
 * of a ToolResult. The writer and the parser use the same key names. The parser checks that code
 * and outcome name agree and reads each member through the json_fields helpers, with
 * ToolRecordError as their error type.
 */
#include "tool_run.h"

#include <nlohmann/json.hpp>

#include "json_fields.h"

namespace kit {

namespace {

using json = nlohmann::ordered_json;

// An absent value is written as JSON null.
json optional_number(const std::optional<int64_t>& v) { return v ? json(*v) : json(nullptr); }

template <class T>
T field(const json& j, const char* key) {
    return required<ToolRecordError, T>(j, key);
}

template <class T>
std::optional<T> optional_field(const json& j, const char* key) {
    return nullable<ToolRecordError, T>(j, key);
}

}  // namespace

std::vector<std::string> tool_command(const std::string& kitrun, const std::vector<std::string>& limit_args, int slot,
                                      bool no_sandbox, const ToolRequest& r) {
    // Arguments go in a fixed order: mode, record, limits, slot, then the optional options, each
    // left out when its request field is empty.
    std::vector<std::string> a{kitrun, TOOL_OPTION, "--record", r.record};
    a.insert(a.end(), limit_args.begin(), limit_args.end());
    a.insert(a.end(), {"--slot", std::to_string(slot)});
    if (no_sandbox) a.push_back("--no-sandbox");
    if (!r.stdin_file.empty()) a.insert(a.end(), {"--stdin", r.stdin_file});
    for (const ToolFile& f : r.files_in) a.insert(a.end(), {"--in", f.name + "=" + f.path});
    for (const ToolFile& f : r.files_out) a.insert(a.end(), {"--out", f.name + "=" + f.path});
    if (!r.feedback_dir.empty()) a.insert(a.end(), {"--feedback", r.feedback_dir});
    // "--" closes kitrun's own options; everything after it is the tool's argv as given.
    a.push_back("--");
    a.insert(a.end(), r.argv.begin(), r.argv.end());
    return a;
}

std::string tool_result_text(const ToolResult& r) {
    // ordered_json keeps members in insertion order, so the record lists them in the order they
    // are set below.
    json j;
    j["outcome"] = std::string(outcome::find(r.code)->name);
    j["code"] = static_cast<int>(r.code);
    j["reason"] = r.reason;
    j["exit_status"] = r.exit_status ? json(*r.exit_status) : json(nullptr);
    j["signal"] = r.signal ? json(*r.signal) : json(nullptr);
    j["cpu_ms"] = r.cpu_ms;
    j["wall_ms"] = r.wall_ms;
    j["peak_memory_kib"] = optional_number(r.peak_memory_kib);
    j["stdout"] = r.stdout_head;
    j["stdout_truncated"] = r.stdout_cut;
    j["stderr"] = r.stderr_head;
    j["stderr_truncated"] = r.stderr_cut;
    j["taken"] = r.taken;
    j["missing"] = r.missing;
    j["feedback"] = r.feedback;
    j["work_dir"] = r.work_dir;
    j["sandbox"] = r.sandbox;
    // Indents by two blanks. Invalid UTF-8 in captured output is replaced with U+FFFD instead of
    // throwing, and a newline ends the text.
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

ToolResult parse_tool_result(std::string_view bytes) {
    // Parsing without exceptions yields a discarded value on malformed input; that value is not an
    // object, so it throws here.
    const json j = json::parse(bytes, nullptr, false);
    if (!j.is_object()) throw ToolRecordError("not a JSON object");
    ToolResult r;
    const auto code = outcome::find(field<int32_t>(j, "code"));
    // The code must be a known outcome, and the outcome text must be its name.
    if (!code || code->name != field<std::string>(j, "outcome")) throw ToolRecordError("an unknown outcome");
    r.code = code->code;
    r.reason = field<std::string>(j, "reason");
    r.exit_status = optional_field<int>(j, "exit_status");
    r.signal = optional_field<int>(j, "signal");
    r.cpu_ms = field<int64_t>(j, "cpu_ms");
    r.wall_ms = field<int64_t>(j, "wall_ms");
    r.peak_memory_kib = optional_field<int64_t>(j, "peak_memory_kib");
    r.stdout_head = field<std::string>(j, "stdout");
    r.stdout_cut = field<bool>(j, "stdout_truncated");
    r.stderr_head = field<std::string>(j, "stderr");
    r.stderr_cut = field<bool>(j, "stderr_truncated");
    r.taken = field<std::vector<std::string>>(j, "taken");
    r.missing = field<std::vector<std::string>>(j, "missing");
    r.feedback = field<std::vector<std::string>>(j, "feedback");
    r.work_dir = field<std::string>(j, "work_dir");
    r.sandbox = field<bool>(j, "sandbox");
    return r;
}

}  // namespace kit
