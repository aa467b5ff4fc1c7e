#include "record.h"

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "files.h"
#include "table_limits.h"

std::string time_file_bytes(int64_t cpu_ms, outcome::Code code) {
    const int32_t time = cpu_ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(cpu_ms);
    std::string bytes;
    for (int32_t v : {time, static_cast<int32_t>(code)})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string run_record(const std::string& task, int test, const Run& run, const Verdict& v, const Limits& limits,
                       bool sandboxed) {
    const Evidence& e = run.evidence;
    using json = nlohmann::ordered_json;
    json r;
    r["task"] = task;
    r["test"] = test;
    r["outcome"] = outcome::find(v.code)->name;
    r["code"] = static_cast<int>(v.code);
    r["reason"] = v.reason;
    r["cpu_ms"] = cpu_ms(e);
    r["wall_ms"] = e.wall_ns / 1000000;
    r["peak_memory_kib"] = e.peak_bytes ? json(*e.peak_bytes / 1024) : json(nullptr);
    const bool exited = e.wait_status && WIFEXITED(*e.wait_status);
    const bool signalled = e.wait_status && WIFSIGNALED(*e.wait_status);
    r["exit_status"] = exited ? json(WEXITSTATUS(*e.wait_status)) : json(nullptr);
    r["signal"] = signalled ? json(WTERMSIG(*e.wait_status)) : json(nullptr);
    r["output"] = {{"from", run.output_from.empty() ? json(nullptr) : json(run.output_from)},
                   {"bytes", run.output_bytes}};
    r["limits"] = {{"cpu_ms", limits.cpu_ms},         {"wall_ms", limits.wall_ms},
                   {"memory_mib", limits.memory_mib}, {"output_kib", limits.output_kib},
                   {"disk_kib", limits.disk_kib},     {"processes", limits.processes}};
    r["sandbox"] = sandboxed;
    r["stderr"] = e.stderr_tail;
    r["stderr_truncated"] = e.stderr_cut;
    return r.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void leave_results(const std::string& dir, const std::string& task, int test, const Run& run, const Verdict& v,
                   const Limits& limits, bool sandboxed) {
    const std::string base = dir + "/" + task;
    const char s = TEX[test - 1];
    if (v.code == outcome::OK && run.output)
        files::copy_to(run.output.get(), base + ".ki" + s, 0644, limits.output_bytes());
    files::write_file(base + ".st" + s, time_file_bytes(cpu_ms(run.evidence), v.code));
    files::write_file(base + ".run" + s, run_record(task, test, run, v, limits, sandboxed));
}
