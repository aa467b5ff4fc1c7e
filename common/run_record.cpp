/*
 * Turns a RunRecord into its file's text and reads that text back. Reading tries the canonical
 * reader first. If that gives no record, the bytes go through RecordJson and the checked field
 * helpers, so every key must be present with a value of its type.
 */
#include "run_record.h"

#include "json_fields.h"
#include "record_json.h"
#include "run_record_canonical.h"

namespace kit {

namespace {

// Read without a tree of every value: a contest reads thousands of records.
using json = RecordJson;

template <class T>
T value(const json& j, const char* key) {
    return required<RecordError, T>(j, key);
}

template <class T>
std::optional<T> optional_value(const json& j, const char* key) {
    return nullable<RecordError, T>(j, key);
}

}  // namespace

std::string run_record_text(const RunRecord& r) {
    const nlohmann::ordered_json j = r;
    // The JSON is indented by two spaces. Invalid UTF-8 in a string is replaced instead of making
    // dump throw.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

RunRecord parse_run_record(std::string_view bytes) {
    // A record from the canonical reader is used as it is; the general JSON path below runs only
    // when there is none.
    if (auto r = read_canonical_run_record(bytes)) return std::move(*r);
    const json j = json::parse(bytes);
    if (!j.is_object()) throw RecordError("not a JSON object");
    RunRecord r;
    r.task = value<std::string>(j, "task");
    r.test = value<int>(j, "test");
    const auto code = outcome::find(value<int32_t>(j, "code"));
    // The code and the name must agree: code -2 with "TLE" passes, while -2 with "OK", or -1,
    // which is in no entry of ALL, throws.
    if (!code || code->name != value<std::string>(j, "outcome")) throw RecordError("an unknown outcome");
    r.code = code->code;
    r.reason = value<std::string>(j, "reason");
    r.cpu_ms = value<int64_t>(j, "cpu_ms");
    r.wall_ms = value<int64_t>(j, "wall_ms");
    r.peak_memory_kib = optional_value<int64_t>(j, "peak_memory_kib");
    r.exit_status = optional_value<int>(j, "exit_status");
    r.signal = optional_value<int>(j, "signal");
    // Here required returns the member itself, which may be of any kind. A non-object then fails
    // at its first key, since is_object is false.
    const json& output = required<RecordError, json>(j, "output");
    r.output_from = optional_value<std::string>(output, "from");
    r.output_bytes = value<uint64_t>(output, "bytes");
    const json& limits = required<RecordError, json>(j, "limits");
    // Every key in LIMITS must be present as an integer. Ranges are not checked here.
    for (const LimitInfo& l : LIMITS) r.limits.*l.field = value<int64_t>(limits, l.key);
    r.sandbox = value<bool>(j, "sandbox");
    r.stderr_tail = value<std::string>(j, "stderr");
    r.stderr_truncated = value<bool>(j, "stderr_truncated");
    return r;
}

}  // namespace kit
