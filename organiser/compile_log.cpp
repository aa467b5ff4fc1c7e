#include "compile_log.h"

#include <cctype>
#include <string_view>

namespace contest {

namespace {

void remove_all(std::string& s, const std::string& what) {
    if (what.empty()) return;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// The UTF-8 quotes the compiler puts around names (‘’), which end a path.
bool quote_at(const std::string& s, size_t i) {
    return s.compare(i, 3, "\xE2\x80\x98") == 0 || s.compare(i, 3, "\xE2\x80\x99") == 0;
}

// A byte that can stand right before an absolute path: not one of a word or of a relative path.
bool opens_path(const std::string& s, size_t slash) {
    if (slash == 0) return true;
    const auto b = static_cast<unsigned char>(s[slash - 1]);
    if (b >= 0x80) return slash >= 3 && quote_at(s, slash - 3);
    return !std::isalnum(b) && std::string_view("._-+~/\\").find(static_cast<char>(b)) == std::string_view::npos;
}

bool ends_path(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    return b <= ' ' || b == 0x7f || std::string_view(":\"'`()[]<>{},;|=").find(s[i]) != std::string_view::npos || quote_at(s, i);
}

bool name_byte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return std::isalnum(b) || b >= 0x80 || c == '.' || c == '_' || c == '-' || c == '+' || c == '~';
}

// Every absolute path of two or more names ("/usr/include/c++/12/bits/stl_vector.h",
// "/usr/lib/gcc/x86_64-linux-gnu/12/../../../crt1.o") becomes its last name,
// so that the line it names and what follows stay. A lone "/x" is left: in a
// quoted line of code it is more likely a division than a path.
void keep_base_names(std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '/' || !opens_path(s, i) || i + 1 == s.size() || !name_byte(s[i + 1])) {
            out += s[i++];
            continue;
        }
        size_t end = i;
        while (end < s.size() && !ends_path(s, end)) ++end;
        std::string path = s.substr(i, end - i);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const size_t last = path.rfind('/');
        out += last == 0 ? path : path.substr(last + 1);
        i = end;
    }
    s = std::move(out);
}

}  // namespace

std::string compile_log(const kit::ToolResult& r) {
    std::string text = r.stderr_head + r.stdout_head;
    if (!r.work_dir.empty() && r.work_dir != "/") {
        remove_all(text, r.work_dir + "/");
        remove_all(text, r.work_dir);
    }
    keep_base_names(text);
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
