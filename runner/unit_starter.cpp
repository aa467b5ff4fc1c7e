#include "unit_starter.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bwrap_command.h"
#include "rlimits.h"
#include "starter.h"

namespace unit_starter {

namespace {

// What the starter's children inherit and another process of its uid can
// change: resource limits (prlimit), priority, scheduling (sched_setattr),
// CPUs, I/O priority.
struct SchedAttr {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
    uint32_t util_min, util_max;
};
struct Inherited {
    struct rlimit limits[RLIM_NLIMITS];
    SchedAttr sched;
    cpu_set_t cpus;
    long io_priority;

    void take() {
        std::memset(this, 0, sizeof *this);
        for (int r = 0; r < RLIM_NLIMITS; ++r) getrlimit(static_cast<__rlimit_resource>(r), &limits[r]);
        syscall(SYS_sched_getattr, 0, &sched, sizeof sched, 0);
        sched_getaffinity(0, sizeof cpus, &cpus);
        io_priority = syscall(SYS_ioprio_get, 1 /* IOPRIO_WHO_PROCESS */, 0);
    }
    bool operator==(const Inherited& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Receives one command; with PREPARE, the two descriptors. False at the end.
bool receive(int go_fd, char& command, int fds[2]) {
    char control[CMSG_SPACE(2 * sizeof(int))];
    struct iovec iov = {&command, 1};
    struct msghdr m = {};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    ssize_t n;
    while ((n = recvmsg(go_fd, &m, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (n != 1) return false;
    const struct cmsghdr* c = CMSG_FIRSTHDR(&m);
    if (!c || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(2 * sizeof(int))) return false;
    std::memcpy(fds, CMSG_DATA(c), 2 * sizeof(int));
    return true;
}

// Kills every process of the namespace but this one and waits for each.
void end_all() {
    for (;;) {
        kill(-1, SIGKILL);
        if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) return;
    }
}

// The program's process: its standard files, the fresh working directory, its limits; then the go.
[[noreturn]] void child(const int fds[2], int go_fd, int exec_pipe, const kit::RunLimits& limits,
                        const char* program, const char* input) {
    int in = -1;
    if (dup2(fds[0], 1) == 1 && dup2(fds[1], 2) == 2 && chdir(BOX) == 0 &&
        (in = open(input, O_RDONLY)) >= 0 && dup2(in, 0) == 0 && close(in) == 0 && apply_rlimits(limits, true)) {
        if (!starter::go_given(go_fd)) _exit(127);
        char* const argv[] = {const_cast<char*>(program), nullptr};
        execv(program, argv);
    }
    const int32_t e = errno;
    (void)!write(exec_pipe, &e, sizeof e);
    _exit(127);
}

}  // namespace

void supervise(int report_fd, int go_fd, const kit::RunLimits& limits, const char* program, const char* input) {
    prctl(PR_SET_DUMPABLE, 0);  // no process of the program's uid may trace or read this one
    fcntl(report_fd, F_SETFD, FD_CLOEXEC);
    fcntl(go_fd, F_SETFD, FD_CLOEXEC);
    Inherited first;
    first.take();
    // The sandbox is made: told as a run of nothing, so that the runner
    // mounts the first working directory only now, over the box that bwrap
    // has bound.
    starter::report(report_fd, starter::READY, 0);
    if (!starter::go_given(go_fd)) _exit(0);
    starter::report(report_fd, starter::EXITED, 0);
    for (;;) {
        char command = 0;
        int fds[2];
        if (!receive(go_fd, command, fds)) _exit(0);  // the runner is done
        if (command != PREPARE) _exit(124);
        int exec_pipe[2];
        if (pipe2(exec_pipe, O_CLOEXEC) != 0) _exit(120);
        const pid_t pid = fork();
        if (pid < 0) _exit(121);
        if (pid == 0) child(fds, go_fd, exec_pipe[1], limits, program, input);
        close(exec_pipe[1]);
        close(fds[0]);  // the pipes end when the run's processes have all ended
        close(fds[1]);
        starter::report(report_fd, starter::READY, 0);
        int32_t e = 0;
        ssize_t n;
        while ((n = read(exec_pipe[0], &e, sizeof e)) < 0 && errno == EINTR) {
        }
        close(exec_pipe[0]);
        int32_t kind = starter::EXEC_FAILED;
        int status = e;
        if (n != static_cast<ssize_t>(sizeof e)) {
            // Orphans of the program are reaped on the way; the program's own end is the report.
            kind = starter::EXITED;
            for (;;) {
                int s = 0;
                const pid_t w = waitpid(-1, &s, 0);
                if (w == pid) {
                    status = s;
                    break;
                }
                if (w < 0 && errno != EINTR) _exit(122);
            }
        }
        end_all();
        Inherited now;
        now.take();
        const bool changed = !(now == first);
        starter::report(report_fd, changed && kind == starter::EXITED ? starter::EXITED_LAST : kind, status);
        if (changed) _exit(0);
    }
}

bool prepare(int go_fd, int out, int err) {
    char command = PREPARE;
    struct iovec iov = {&command, 1};
    char control[CMSG_SPACE(2 * sizeof(int))] = {};
    struct msghdr m = {};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    struct cmsghdr* c = CMSG_FIRSTHDR(&m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(2 * sizeof(int));
    const int fds[2] = {out, err};
    std::memcpy(CMSG_DATA(c), fds, sizeof fds);
    return sendmsg(go_fd, &m, MSG_NOSIGNAL) == 1;
}

}  // namespace unit_starter
