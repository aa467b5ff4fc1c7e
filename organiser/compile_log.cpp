#include "compile_log.h"

namespace contest {

namespace {

void remove_all(std::string& s, const std::string& what) {
    if (what.empty()) return;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

}  // namespace

std::string compile_log(const kit::ToolResult& r) {
    std::string text = r.stderr_head + r.stdout_head;
    if (!r.work_dir.empty() && r.work_dir != "/") {
        remove_all(text, r.work_dir + "/");
        remove_all(text, r.work_dir);
    }
    std::string log;
    size_t lines = 0;
    bool cut = r.stderr_cut || r.stdout_cut;
    for (const char c : text) {
        if (lines == COMPILE_LOG_LINES || log.size() == COMPILE_LOG_BYTES) {
            cut = true;
            break;
        }
        const auto b = static_cast<unsigned char>(c);
        log += (b < 0x20 && c != '\n' && c != '\t') || b == 0x7f ? '?' : c;
        if (c == '\n') ++lines;
    }
    if (cut) {
        if (!log.empty() && log.back() != '\n') log += '\n';
        log += "...\n";
    }
    return log;
}

std::string compile_failure(const kit::ToolResult& r) {
    if (r.code == outcome::RUNTIME_ERROR && r.exit_status)
        return "the compiler ended with exit status " + std::to_string(*r.exit_status);
    return "the compiler: " + r.reason;
}

}  // namespace contest
