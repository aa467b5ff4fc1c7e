#include "starter.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "bwrap_command.h"
#include "rlimits.h"
#include "unit_starter.h"

namespace starter {

namespace {

long long number(const char* s) { return std::strtoll(s, nullptr, 10); }

// argv: the program's argument list, argv[0] its path.
[[noreturn]] void start(int report_fd, int go_fd, const kit::RunLimits& limits, char* const* argv) {
    settle_in(report_fd, go_fd);
    const Report end = run_program(report_fd, go_fd, limits, argv, {});
    report(report_fd, end.kind, end.value);
    _exit(0);
}

}  // namespace

void settle_in(int report_fd, int go_fd) {
    prctl(PR_SET_DUMPABLE, 0);  // no process of the program's uid may trace or read this one
    fcntl(report_fd, F_SETFD, FD_CLOEXEC);
    fcntl(go_fd, F_SETFD, FD_CLOEXEC);
}

Report run_program(int report_fd, int go_fd, const kit::RunLimits& limits, char* const* argv, const ChildFiles& files) {
    int exec_pipe[2];
    if (pipe2(exec_pipe, O_CLOEXEC) != 0) _exit(120);
    // The program's process is made and limited before READY, so that its
    // making is not charged to the program; it waits for the go to exec.
    const pid_t child = fork();
    if (child < 0) _exit(121);
    if (child == 0) {
        close(exec_pipe[0]);
        int in = -1;
        const bool handed = files.out < 0 || (dup2(files.out, 1) == 1 && dup2(files.err, 2) == 2);
        const bool input = !files.input || (chdir(BOX) == 0 && (in = open(files.input, O_RDONLY)) >= 0 &&
                                            dup2(in, 0) == 0 && close(in) == 0);
        if (handed && input && apply_rlimits(limits, true)) {
            if (!go_given(go_fd)) _exit(127);
            execv(argv[0], argv);
        }
        const int32_t e = errno;
        (void)!write(exec_pipe[1], &e, sizeof e);
        _exit(127);
    }
    close(exec_pipe[1]);
    if (files.out >= 0) {
        close(files.out);  // the pipes end when the run's processes have all ended
        close(files.err);
    }
    report(report_fd, READY, 0);
    int32_t e = 0;
    ssize_t n;
    while ((n = read(exec_pipe[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(exec_pipe[0]);
    if (n == static_cast<ssize_t>(sizeof e)) return {EXEC_FAILED, e};
    // Orphans of the program are reaped on the way; the program's own end is the report.
    for (;;) {
        int status = 0;
        const pid_t w = waitpid(-1, &status, 0);
        if (w == child) return {EXITED, status};
        if (w < 0 && errno != EINTR) _exit(122);
    }
}

void report(int fd, int32_t kind, int32_t value) {
    const Report r = {kind, value};
    (void)!write(fd, &r, sizeof r);
}

bool go_given(int go_fd) {
    char go;
    ssize_t n;
    while ((n = read(go_fd, &go, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

std::vector<std::string> arguments(const char* mode, int report_fd, int go_fd, const kit::RunLimits& limits,
                                   const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> a{mode, std::to_string(report_fd), std::to_string(go_fd)};
    for (const kit::LimitInfo& l : kit::LIMITS) a.push_back(std::to_string(limits.*l.field));
    a.push_back(program);
    a.insert(a.end(), args.begin(), args.end());
    return a;
}

void main_if_asked(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], START) != 0 && std::strcmp(argv[1], PROBE) != 0 &&
                     std::strcmp(argv[1], TOOL) != 0 && std::strcmp(argv[1], UNIT) != 0))
        return;
    constexpr int LIMIT_COUNT = static_cast<int>(std::size(kit::LIMITS));
    const bool tool = std::strcmp(argv[1], TOOL) == 0;
    const bool unit = std::strcmp(argv[1], UNIT) == 0;
    if (tool ? argc < 5 + LIMIT_COUNT : argc != (unit ? 6 : 5) + LIMIT_COUNT) _exit(123);
    const int fd = static_cast<int>(number(argv[2]));
    const int go = static_cast<int>(number(argv[3]));
    if (std::strcmp(argv[1], PROBE) == 0) {
        report(fd, READY, 0);
        go_given(go);
        report(fd, EXITED, 0);
        _exit(0);
    }
    kit::RunLimits limits;
    for (int i = 0; i < LIMIT_COUNT; ++i) limits.*kit::LIMITS[i].field = number(argv[4 + i]);
    if (unit) unit_starter::supervise(fd, go, limits, argv[4 + LIMIT_COUNT], argv[5 + LIMIT_COUNT]);
    start(fd, go, limits, argv + 4 + LIMIT_COUNT);  // the program's argument list, ended by argv's null
}

}  // namespace starter
