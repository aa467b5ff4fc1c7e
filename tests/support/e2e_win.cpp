#include <windows.h>

#include "e2e.h"

namespace e2e {

namespace {

// One argument quoted the way the C runtime splits a command line: blanks and
// quotes inside quotes, backslashes doubled only before a quote.
std::string quote(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string q = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');  // the closing quote must stay a quote
    return q + "\"";
}

HANDLE open_inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Result Sandbox::run(const std::string& prog, const std::vector<std::string>& args, const std::string& cwd,
                    const std::string& input) const {
    std::string command = quote(prog);
    for (const std::string& a : args) {
        command += ' ';
        command += quote(a);
    }
    const std::string dir = path(cwd);
    put(".run/in", input);
    Result r;
    DWORD start_error = 0;
    // Under Wine a start fails now and then for no fault of the program: such
    // a start is tried again, and a start that never succeeds says why.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) Sleep(200);
        HANDLE in = open_inheritable(path(".run/in"), GENERIC_READ, OPEN_EXISTING);
        HANDLE out = open_inheritable(path(".run/out"), GENERIC_WRITE, CREATE_ALWAYS);
        HANDLE err = open_inheritable(path(".run/err"), GENERIC_WRITE, CREATE_ALWAYS);
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');

        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = in;
        si.hStdOutput = out;
        si.hStdError = err;
        PROCESS_INFORMATION pi{};
        const bool started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE &&
                             err != INVALID_HANDLE_VALUE &&
                             CreateProcessA(prog.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            dir.c_str(), &si, &pi);
        if (!started) start_error = GetLastError();
        if (started) {
            // A program that hangs is ended rather than hanging the test suite.
            if (WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 255);
            WaitForSingleObject(pi.hProcess, INFINITE);
            DWORD code = 0;
            if (GetExitCodeProcess(pi.hProcess, &code)) r.status = static_cast<int>(code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        for (HANDLE h : {in, out, err})
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (started) break;
    }
    r.out = get(".run/out");
    r.err = get(".run/err");
    if (r.status == -1 && start_error != 0)
        r.err += "e2e: " + prog + " could not be started (error " + std::to_string(start_error) + ")\n";
    // Under Wine a crash ends with status 5, which a refused access gives too:
    // it is told apart by Wine's report on standard error.
    if (r.err.find("wine: Unhandled") != std::string::npos) r.status = -1;
    record_run(*this, cwd, r);
    return r;
}

}  // namespace e2e
