// The run record <task>.run<s>: what the runner measured and decided for one
// run, as JSON, for the organisers' appeals and the results. Written by
// kitrun, read by contest; both go through RunRecord, so a key is spelt in
// one place.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "outcome.h"
#include "run_limits.h"

namespace kit {

struct RunRecord {
    std::string task;
    int test = 0;
    outcome::Code code = outcome::OK;
    std::string reason;                     // why the outcome, in words
    int64_t cpu_ms = 0;
    int64_t wall_ms = 0;
    std::optional<int64_t> peak_memory_kib;  // unknown when the machine could not tell
    std::optional<int> exit_status;         // when the program exited
    std::optional<int> signal;              // when a signal ended it
    std::optional<std::string> output_from;  // "file" or "stdout"; none without output
    uint64_t output_bytes = 0;
    RunLimits limits;
    bool sandbox = false;
    std::string stderr_tail;                // the last bytes of its standard error
    bool stderr_truncated = false;

    std::string outcome_name() const { return std::string(outcome::find(code)->name); }
};

// A run record that cannot be read back; what() says why.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The record as its file holds it: indented JSON and a line end.
std::string run_record_text(const RunRecord& r);

// Reads the file's bytes back. Throws RecordError for anything but a whole
// record: a missing or misspelt key, a value of the wrong type, an unknown outcome.
RunRecord parse_run_record(std::string_view bytes);

template <class Json>
void to_json(Json& j, const RunRecord& r) {
    auto optional = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
    j = Json::object();
    j["task"] = r.task;
    j["test"] = r.test;
    j["outcome"] = r.outcome_name();
    j["code"] = static_cast<int>(r.code);
    j["reason"] = r.reason;
    j["cpu_ms"] = r.cpu_ms;
    j["wall_ms"] = r.wall_ms;
    j["peak_memory_kib"] = optional(r.peak_memory_kib);
    j["exit_status"] = optional(r.exit_status);
    j["signal"] = optional(r.signal);
    j["output"] = Json::object();
    j["output"]["from"] = optional(r.output_from);
    j["output"]["bytes"] = r.output_bytes;
    j["limits"] = Json::object();
    for (const LimitInfo& l : LIMITS) j["limits"][l.key] = r.limits.*l.field;
    j["sandbox"] = r.sandbox;
    j["stderr"] = r.stderr_tail;
    j["stderr_truncated"] = r.stderr_truncated;
}

}  // namespace kit
