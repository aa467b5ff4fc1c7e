#include "bench_support.h"

#include "e2e.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace fs = std::filesystem;

namespace bench {

namespace {

// The scratch directory holds gigabytes of a tmpfs, which is memory: a small
// child process removes it when the benchmarks end in any way, even by a
// signal (it waits for the end of a pipe that only the benchmarks hold).
struct Scratch {
    std::string path;
    Scratch() {
        std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string name = base + "/kit-bench-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path = name;
        ::setenv("TMPDIR", path.c_str(), 1);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        if (::fork() == 0) {
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, SIG_IGN);
            ::close(fds[1]);
            char byte;
            ssize_t got;
            while ((got = ::read(fds[0], &byte, 1)) > 0 || (got < 0 && errno == EINTR)) {
            }
            std::error_code ec;
            fs::remove_all(path, ec);
            ::_exit(0);
        }
        ::close(fds[0]);  // the write end stays open until the benchmarks end
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Made before main, so every sandbox of the run lands in it.
const Scratch the_scratch;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Spawns argv in dir with standard input from the file in and standard
// output on out_fd, or when it is -1 to the file out (made or emptied); the
// process id, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::string& dir, int out_fd,
            const std::string& in = "/dev/null", const std::string& out = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    if (out_fd < 0)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

const std::string& scratch() { return the_scratch.path; }

void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}

Run run(const std::vector<std::string>& argv, const std::string& dir, const std::string& in,
        const std::string& out) {
    Run r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(argv, dir, -1, in, out);
    if (pid < 0) return r;
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

long peak_kib(const std::vector<std::string>& argv, const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::vector<std::string> launched = {e2e::program("peak_launcher")};
    launched.insert(launched.end(), argv.begin(), argv.end());
    const pid_t pid = spawn(launched, dir, fds[1]);
    close(fds[1]);
    std::string text;
    char chunk[64];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 125) return -1;
    return std::atol(text.c_str());
}

}  // namespace bench
