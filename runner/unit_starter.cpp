#include "unit_starter.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

void supervise(int report_fd, int go_fd, const kit::RunLimits& limits, const char* program, const char* input) {
    starter::settle_in(report_fd, go_fd);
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
        char* const argv[] = {const_cast<char*>(program), nullptr};
        const starter::Report end = starter::run_program(report_fd, go_fd, limits, argv, {fds[0], fds[1], input});
        end_all();
        Inherited now;
        now.take();
        const bool changed = !(now == first);
        starter::report(report_fd, changed && end.kind == starter::EXITED ? starter::EXITED_LAST : end.kind, end.value);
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
