#include "launch.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <linux/sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "bwrap_command.h"
#include "die_with_parent.h"
#include "files.h"
#include "evidence.h"
#include "starter.h"
#include "sysfile.h"
#include "watch.h"

namespace {

// The child's steps before bwrap, each named for the message when it fails.
struct SetupFailure {
    int32_t step;
    int32_t error;
};
const char* const SETUP_STEPS[] = {"join the control group", "set up the standard files", "drop to the slot's uid",
                                   "start bwrap"};

// The system call filter in a file of its own, read by bwrap from its start.
Fd filter_file(const std::string& filter) {
    Fd f(memfd_create("kitrun-seccomp", MFD_CLOEXEC));
    if (!f || write(f.get(), filter.data(), filter.size()) != static_cast<ssize_t>(filter.size()) ||
        lseek(f.get(), 0, SEEK_SET) != 0)
        throw files::Error{"cannot make the system call filter: " + sysfile::error_text()};
    return f;
}

// The child: joins the group, takes its standard files, becomes the
// slot's uid and starts bwrap. Only system calls: it is a fork.
// fds: standard input, output, error, the report and go pipes, the setup
// pipe, then the system call filter (left open for bwrap).
static_assert(REPORT_FD == 3 && GO_FD == 4 && SECCOMP_FD == 6, "the child puts the pipes at 3 and 4, the filter at 6");
[[noreturn]] void child_steps(const std::vector<std::string>& procs, unsigned id, pid_t parent, std::array<int, 7> fds,
                              char* const* argv, char* const* envp) {
    int setup = fds[5];
    auto fail = [&setup](int32_t step) {
        const SetupFailure sf = {step, errno};
        (void)!write(setup, &sf, sizeof sf);
        _exit(127);
    };
    for (const std::string& p : procs) {
        const int fd = open(p.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || write(fd, "0", 1) != 1) fail(0);
        close(fd);
    }
    // Each to its place (0, 1, 2, REPORT_FD, GO_FD, setup, SECCOMP_FD);
    // nothing else stays open. Moved up first, so no dup2 overwrites another.
    for (int& fd : fds)
        if ((fd = fcntl(fd, F_DUPFD_CLOEXEC, 10)) < 0) fail(1);
    setup = fds[5];
    for (int target = 0; target < 7; ++target)
        if (dup2(fds[target], target) < 0) fail(1);
    setup = 5;
    if (fcntl(setup, F_SETFD, FD_CLOEXEC) != 0 || close_range(7, ~0U, 0) != 0) fail(1);
    if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) fail(2);
    if (!die_with_parent(parent)) _exit(127);  // bwrap ends with kitrun, and the sandbox with bwrap
    signal(SIGPIPE, SIG_DFL);                  // kitrun ignores it; the program gets the default
    execve(argv[0], argv, envp);
    fail(3);
    _exit(127);
}

// A child born in the group (clone3 with CLONE_INTO_CGROUP: cgroup v2, Linux
// 5.7 on), so that it need not move into it; -2 where the kernel cannot.
pid_t fork_into(int group_dir) {
    struct clone_args args = {};
    args.flags = CLONE_INTO_CGROUP;
    args.exit_signal = SIGCHLD;
    args.cgroup = static_cast<uint64_t>(group_dir);
    const long pid = syscall(SYS_clone3, &args, sizeof args);
    if (pid < 0 && (errno == ENOSYS || errno == E2BIG || errno == EINVAL || errno == EBADF)) return -2;
    return static_cast<pid_t>(pid);
}

}  // namespace

Launched launch_bwrap(const std::vector<std::string>& bwrap_args, const cgroup::GroupFiles& group, unsigned uid,
                      int input, const std::string& filter) {
    // Everything the child needs, made before the fork: it only makes system calls.
    const Fd filter_fd = filter_file(filter);
    std::vector<char*> argv;
    for (const std::string& s : bwrap_args) argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    int out[2], err[2], report[2], go[2], setup[2];
    // The go channel is a socket, so that a unit's starter can be handed descriptors on it.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0 ||
        socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, go) != 0 || pipe2(setup, O_CLOEXEC) != 0)
        throw files::Error{"cannot make pipes: " + sysfile::error_text()};
    const pid_t parent = getpid();
    const std::vector<std::string> none;
    const Fd birth_group(group.birth_dir().empty() ? -1
                                                   : open(group.birth_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    pid_t child = birth_group ? fork_into(birth_group.get()) : -2;
    const bool born_in = child != -2;
    if (!born_in) child = fork();
    if (child == 0)
        child_steps(born_in ? none : group.join_files(), uid, parent,
                    {input, out[1], err[1], report[1], go[0], setup[1], filter_fd.get()}, argv.data(), envp);
    for (int fd : {out[1], err[1], report[1], go[0], setup[1]}) close(fd);
    Launched l;
    l.out = Fd(out[0]);
    l.err = Fd(err[0]);
    l.report = Fd(report[0]);
    l.go = Fd(go[1]);
    l.setup = Fd(setup[0]);
    if (child < 0) throw files::Error{"cannot start a process: " + sysfile::error_text()};
    l.pid = child;
    return l;
}

Watched watched(const Launched& l, int stdout_file) {
    Watched w;
    w.main = l.pid;
    w.out = l.out.get();
    w.err = l.err.get();
    w.report = l.report.get();
    w.go = l.go.get();
    w.stdout_file = stdout_file;
    return w;
}

std::string setup_failure(int setup_fd) {
    SetupFailure sf;
    if (read(setup_fd, &sf, sizeof sf) != static_cast<ssize_t>(sizeof sf)) return "";
    return std::string("cannot ") + SETUP_STEPS[sf.step] + ": " + std::strerror(sf.error);
}

bool conclude(const Watch& result, const std::string& setup_problem, Evidence& e) {
    if (!setup_problem.empty()) {
        e.sandbox_problem = setup_problem;
    } else if (result.report && result.report->kind == starter::EXEC_FAILED) {
        e.exec_errno = result.report->value;
    } else if (result.report) {
        e.wait_status = result.report->value;  // EXITED or EXITED_LAST
    } else if (e.stopped_for == outcome::OK && e.oom_kills == 0 && result.let_go) {
        e.starter_lost = true;
    } else if (e.stopped_for == outcome::OK && e.oom_kills == 0) {
        const int s = result.main_status;
        e.sandbox_problem = "the sandbox ended (bwrap: " +
                            (WIFEXITED(s) ? "exit status " + std::to_string(WEXITSTATUS(s))
                                          : "signal " + std::to_string(WTERMSIG(s))) +
                            ") without the program's end; standard error: " + e.stderr_tail;
        return true;
    }
    return false;
}
