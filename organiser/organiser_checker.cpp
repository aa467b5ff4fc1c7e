#include "organiser_checker.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "codepages.h"
#include "die_with_parent.h"
#include "kitrun_protocol.h"
#include "regular_file.h"
#include "uid_sweep.h"
#include "unit_steps.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

// The first bytes of a message file are all that is read of it.
constexpr size_t MESSAGE_BYTES = 4096;

std::string error_text() { return strerror(errno); }

// The first bytes of a file the checker wrote (never through a link, never a FIFO); empty when there is none.
std::string first_bytes(const std::string& path) {
    std::string bytes;
    try {
        kit::read_chunks(
            path,
            [&](std::string_view chunk) {
                if (bytes.size() < MESSAGE_BYTES) bytes.append(chunk.substr(0, MESSAGE_BYTES - bytes.size()));
            },
            platform::Links::REFUSE);
    } catch (const kit::FileProblem&) {
    }
    return bytes;
}

int make_file(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error(path + ": " + error_text());
    return fd;
}

// Sets the checker's limits on the calling process, between fork and exec.
bool apply_limits(const CheckerLimits& l) {
    const auto set = [](int resource, rlim_t soft, rlim_t hard) {
        const struct rlimit r = {soft, hard};
        return setrlimit(resource, &r) == 0;
    };
    const rlim_t cpu_s = static_cast<rlim_t>((l.cpu_ms + 999) / 1000);
    const rlim_t memory = static_cast<rlim_t>(l.memory_mib) << 20, output = static_cast<rlim_t>(l.output_kib) << 10;
    return set(RLIMIT_CPU, cpu_s, cpu_s + 1) && set(RLIMIT_AS, memory, memory) && set(RLIMIT_FSIZE, output, output) &&
           set(RLIMIT_CORE, 0, 0) && set(RLIMIT_NPROC, 64, 64) && set(RLIMIT_NOFILE, 64, 64);
}

// Waits for the child until the wall time limit, then kills its process group.
int wait_until(pid_t child, int64_t wall_ms, bool& exceeded) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wall_ms);
    int st = 0;
    for (;;) {
        const pid_t r = waitpid(child, &st, WNOHANG);
        if (r == child || (r < 0 && errno != EINTR)) return st;
        if (std::chrono::steady_clock::now() >= deadline) {
            exceeded = true;
            kill(-child, SIGKILL);
            while (waitpid(child, &st, 0) < 0 && errno == EINTR) {
            }
            return st;
        }
        const struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
    }
}

std::string signal_name(int sig) {
    const char* d = strsignal(sig);
    return "signal " + std::to_string(sig) + (d ? std::string(" (") + d + ")" : "");
}

// Up to 200 bytes of the checker's own words, valid UTF-8, for the unit's problem.
std::string quoted(const std::string& said) {
    std::string s = kit::sanitize_utf8(said.substr(0, 200));
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "" : ": " + s;
}

}  // namespace

CheckerScratch::CheckerScratch(int slot) {
    if (geteuid() == 0) uid_ = kit::SLOT_UID_BASE + static_cast<unsigned>(slot);
    std::string dir = (fs::temp_directory_path() / "kit-checker.XXXXXX").string();
    if (!mkdtemp(dir.data())) throw std::runtime_error("cannot make a scratch directory: " + error_text());
    base_ = dir;
    // The slot's uid passes through the base (root's) into the work directory, its own.
    const std::string w = work(), feedback = w + "/feedback";
    if (chmod(base_.c_str(), 0711) != 0 || mkdir(w.c_str(), 0700) != 0 || mkdir(feedback.c_str(), 0700) != 0 ||
        (uid_ && (chown(w.c_str(), *uid_, *uid_) != 0 || chown(feedback.c_str(), *uid_, *uid_) != 0)))
        throw std::runtime_error(base_ + ": cannot prepare the scratch directory: " + error_text());
}

CheckerScratch::~CheckerScratch() {
    std::error_code ec;
    fs::remove_all(base_, ec);
}

bool CheckerScratch::take(const std::string& from, const std::string& as, platform::Links links) const {
    return copy_in(from, work() + "/" + as, links);
}

CheckerEnd run_checker_program(const CheckerCall& call, const CheckerScratch& scratch) {
    CheckerEnd end;
    const std::string work = scratch.work(), program = work + "/checker";
    std::vector<std::string> argv{program};
    if (call.protocol == Protocol::TESTLIB)
        argv.insert(argv.end(), {"input", "output", "answer"});
    else
        argv.insert(argv.end(), {"input", "answer", "feedback/"});
    argv.insert(argv.end(), call.args.begin(), call.args.end());
    const std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=" + work};
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);

    int in = -1, out = -1, err = -1, exec_pipe[2] = {-1, -1};
    try {
        if (!scratch.take(call.program, "checker", platform::Links::FOLLOW))
            throw std::runtime_error(call.program + ": missing");
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        // Kattis: the contestant's output on standard input; testlib: nothing.
        in = call.protocol == Protocol::KATTIS ? make_file(work + "/output", O_RDONLY) : make_file("/dev/null", O_RDONLY);
        out = make_file(scratch.base() + "/stdout", O_WRONLY | O_CREAT | O_EXCL);
        err = make_file(scratch.base() + "/stderr", O_WRONLY | O_CREAT | O_EXCL);
        if (pipe2(exec_pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe: " + error_text());
    } catch (const std::exception& e) {
        end.start_problem = e.what();
    }
    pid_t child = -1;
    const pid_t parent = getpid();
    if (end.start_problem.empty()) {
        child = fork();
        if (child == 0) {
            setpgid(0, 0);
            signal(SIGPIPE, SIG_DFL);
            const unsigned id = scratch.uid().value_or(0);
            if (dup2(in, 0) >= 0 && dup2(out, 1) >= 0 && dup2(err, 2) >= 0 && chdir(work.c_str()) == 0 &&
                apply_limits(call.limits) &&
                (!scratch.uid() || (setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0))) {
                if (!die_with_parent(parent)) _exit(127);
                execve(program.c_str(), args.data(), envp.data());
            }
            const int32_t e = errno;
            (void)!write(exec_pipe[1], &e, sizeof e);
            _exit(127);
        }
        if (child < 0) end.start_problem = "cannot start a process: " + error_text();
    }
    for (int fd : {in, out, err, exec_pipe[1]})
        if (fd >= 0) close(fd);
    if (child > 0) {
        setpgid(child, child);
        const int st = wait_until(child, call.limits.wall_ms, end.wall_exceeded);
        kill(-child, SIGKILL);  // whatever it left behind
        if (scratch.uid()) kill_processes_of(*scratch.uid());
        int32_t exec_errno = 0;
        if (read(exec_pipe[0], &exec_errno, sizeof exec_errno) == static_cast<ssize_t>(sizeof exec_errno)) {
            end.start_problem = std::string("cannot be run: ") + strerror(exec_errno);
        } else {
            end.started = true;
            if (WIFEXITED(st)) end.status = WEXITSTATUS(st);
            if (WIFSIGNALED(st)) end.signal = WTERMSIG(st);
        }
    }
    if (exec_pipe[0] >= 0) close(exec_pipe[0]);
    if (end.started)
        end.said = first_bytes(call.protocol == Protocol::KATTIS ? work + "/feedback/judgemessage.txt"
                                                                 : scratch.base() + "/stderr");
    if (end.started && end.said.empty() && call.protocol == Protocol::KATTIS) end.said = first_bytes(scratch.base() + "/stderr");
    return end;
}

Judgement judge(Protocol protocol, const CheckerEnd& end, const CheckerLimits& limits) {
    const std::string said = quoted(end.said);
    if (!end.started) return {Verdict::FAILED, end.start_problem};
    if (end.wall_exceeded)
        return {Verdict::FAILED, "exceeded its wall time limit of " + std::to_string(limits.wall_ms) + " ms" + said};
    if (end.signal == SIGXCPU)
        return {Verdict::FAILED, "exceeded its CPU time limit of " + std::to_string(limits.cpu_ms) + " ms" + said};
    if (end.signal == SIGXFSZ)
        return {Verdict::FAILED, "exceeded its output limit of " + std::to_string(limits.output_kib) + " KiB" + said};
    if (end.signal) return {Verdict::FAILED, "was ended by " + signal_name(end.signal) + said};
    if (protocol == Protocol::TESTLIB) {
        switch (end.status) {
            case 0: return {Verdict::ACCEPTED, end.said};
            case 1:
            case 2: return {Verdict::WRONG, end.said};
            case 3: return {Verdict::FAILED, "said it failed (testlib exit code 3)" + said};
        }
        return {Verdict::FAILED, "ended with exit code " + std::to_string(end.status) +
                                     ", which testlib's protocol does not have (0, 1, 2 or 3)" + said};
    }
    if (end.status == 42) return {Verdict::ACCEPTED, end.said};
    if (end.status == 43) return {Verdict::WRONG, end.said};
    return {Verdict::FAILED, "ended with exit code " + std::to_string(end.status) +
                                 ", which the Kattis protocol does not have (42 or 43)" + said};
}

}  // namespace contest
