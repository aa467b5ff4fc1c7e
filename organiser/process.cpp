/*
 * Runs a program as a child process and collects its combined standard output and error, then
 * helps pick a line out of that output and find programs. run_program prepares argv and a
 * close-on-exec pipe, forks, rearranges descriptors in the child and execs, while the parent
 * drains the pipe and then waits. find_program uses own_path to look beside the running executable
 * before falling back to find_system_program.
 */
#include "process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "die_with_parent.h"

namespace contest {

Finished run_program(const std::vector<std::string>& argv, const std::string& dir, std::size_t keep,
                     const std::vector<int>& hand) {
    Finished f;
    // Everything the child needs is prepared before the fork: after it, only
    // async-signal-safe calls (other threads may hold locks).
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the program; the child's dup2 copies onto 1 and 2 do
    // not keep that flag, so only those copies survive exec.
    if (pipe2(out, O_CLOEXEC) != 0) {
        f.output = std::string("cannot create a pipe: ") + std::strerror(errno);
        return f;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        f.output = std::string("cannot start a process: ") + std::strerror(errno);
        return f;
    }
    if (pid == 0) {
        // (The signal comes when the thread that forked ends; it waits for the child below first.)
        if (!die_with_parent(parent)) _exit(127);
        // The handed descriptors move up first, so that no dup2 below overwrites one.
        int up[4];
        // At most four descriptors are handed on. Copying them to 10 or above first keeps them
        // from being overwritten when 0, 1, 2 and then 3 onward are replaced.
        const size_t n_hand = std::min(hand.size(), sizeof up / sizeof up[0]);
        for (size_t i = 0; i < n_hand; ++i)
            if ((up[i] = fcntl(hand[i], F_DUPFD_CLOEXEC, 10)) < 0) _exit(127);
        const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null < 0 || dup2(null, 0) < 0 || dup2(out[1], 1) < 0 || dup2(out[1], 2) < 0) _exit(127);
        for (size_t i = 0; i < n_hand; ++i)
            if (dup2(up[i], 3 + static_cast<int>(i)) < 0) _exit(127);
        signal(SIGPIPE, SIG_DFL);  // this program ignores it; the programs it starts do not
        if (chdir(dir.c_str()) != 0) {
            static const char m[] = "cannot enter the directory\n";
            (void)!write(2, m, sizeof m - 1);
            _exit(127);
        }
        execv(args[0], args.data());
        static const char m[] = "cannot run the program\n";
        (void)!write(2, m, sizeof m - 1);
        _exit(127);
    }
    close(out[1]);
    f.started = true;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // The pipe is read to its end even past keep, so the child never blocks on a full pipe:
        // with keep 16384, 16000 bytes kept and 8192 read, only 384 are appended.
        const std::size_t room = keep - std::min(keep, f.output.size());
        f.output.append(buf, std::min(room, static_cast<std::size_t>(n)));
    }
    close(out[0]);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) {
        f.status = WEXITSTATUS(st);
    } else if (WIFSIGNALED(st)) {
        f.signal = WTERMSIG(st);
        // A signal gives the status a shell reports, 128 plus its number: SIGKILL (9) gives 137.
        f.status = 128 + f.signal;
    }
    return f;
}

std::string first_line(const std::string& output) {
    std::string line = output.substr(0, output.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string line_from(const std::string& output, const std::string& prefix) {
    // Occurrences are tried from the last backwards, and one counts only at the start of a line;
    // at 0 the loop ends instead of searching from npos. For "x kitrun: a\nkitrun: b" the result
    // is "kitrun: b".
    for (size_t at = output.rfind(prefix); at != std::string::npos; at = at ? output.rfind(prefix, at - 1) : std::string::npos)
        if (at == 0 || output[at - 1] == '\n') return first_line(output.substr(at));
    return first_line(output);
}

std::string own_path() {
    char buf[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace contest

namespace contest {

std::string find_program(const std::string& name, const std::string& contest_root) {
    if (name.find('/') != std::string::npos) {
        const std::string p = name[0] == '/' ? name : contest_root + "/" + name;
        return executable_file(p) ? p : std::string();
    }
    const std::string self = own_path();
    // rfind keeps the trailing slash. When own_path is empty, rfind gives npos, npos + 1 wraps to
    // 0 and beside is just name, which the empty check below keeps from being tried.
    const std::string beside = self.substr(0, self.rfind('/') + 1) + name;
    if (!self.empty() && executable_file(beside)) return beside;
    return find_system_program(name);
}

}  // namespace contest
