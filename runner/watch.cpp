#include "watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr int TICK_MS = 5;            // how often the clocks are read while the program runs
constexpr int FINAL_DRAIN_MS = 100;   // the longest wait for the pipes after the run

uint64_t now_ns() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

// One pipe's reader: standard output into its file, standard error into its
// tail, the report into its 8 bytes. False at the end of the pipe.
struct Reader {
    int fd;
    uint64_t kept = 0;  // standard output: bytes written to the file
    std::string bytes;  // the report, or the tail of standard error
};

bool drain(Reader& r, const Watched& w, const kit::RunLimits& limits, Evidence& e, bool& over) {
    char buf[65536];
    for (;;) {
        const ssize_t n = read(r.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN;
        if (n == 0) return false;
        if (r.fd == w.out) {
            const uint64_t room = limits.output_bytes() + 1 - r.kept;  // one byte above the limit tells it was passed
            const size_t take = static_cast<uint64_t>(n) < room ? static_cast<size_t>(n) : static_cast<size_t>(room);
            for (size_t done = 0; done < take;) {
                const ssize_t n_written = write(w.stdout_file, buf + done, take - done);
                if (n_written <= 0) break;  // the runner's own tmpfs: no room is a lost tail, not a hang
                done += static_cast<size_t>(n_written);
                r.kept += static_cast<uint64_t>(n_written);
            }
            if (r.kept > limits.output_bytes()) over = true;
        } else if (r.fd == w.err && w.stderr_head > 0) {
            const size_t room = w.stderr_head - r.bytes.size();
            r.bytes.append(buf, static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room);
            if (static_cast<size_t>(n) > room) e.stderr_cut = true;
        } else if (r.fd == w.err) {
            r.bytes.append(buf, static_cast<size_t>(n));
            if (r.bytes.size() > STDERR_TAIL) {
                r.bytes.erase(0, r.bytes.size() - STDERR_TAIL);
                e.stderr_cut = true;
            }
        } else if (r.bytes.size() < 2 * sizeof(starter::Report)) {
            r.bytes.append(buf, static_cast<size_t>(n));
        }
    }
}

}  // namespace

// The run's processes whose parent died before them (the starter, when
// bwrap was killed) come to the runner, a child subreaper: each is waited
// for, so none is left behind as a zombie.
void reap_orphans() {
    for (int i = 0; i < 1000; ++i) {
        const pid_t p = waitpid(-1, nullptr, WNOHANG);
        if (p < 0) return;  // no child left
        if (p == 0) {
            struct timespec ts = {0, 1000000};
            nanosleep(&ts, nullptr);
        }
    }
}

Watch watch(const Watched& w, Meter& meter, const kit::RunLimits& limits, Evidence& e) {
    uint64_t start = now_ns();
    Reader readers[3] = {{w.out, 0, {}}, {w.err, 0, {}}, {w.report, 0, {}}};
    for (const Reader& r : readers)
        if (r.fd >= 0) fcntl(r.fd, F_SETFL, fcntl(r.fd, F_GETFL) | O_NONBLOCK);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, w.main, 0));
    bool open[3] = {w.out >= 0, w.err >= 0, w.report >= 0};
    bool output_over = false;
    bool let_go = w.report < 0;
    Watch result;
    bool ended = false;

    auto stop = [&](outcome::Code why) {
        if (e.stopped_for == outcome::OK) e.stopped_for = why;
        meter.kill_all();
    };
    while (!ended) {
        struct pollfd fds[4];
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (open[i]) fds[n++] = {readers[i].fd, POLLIN, 0};
        if (pidfd >= 0) fds[n++] = {pidfd, POLLIN, 0};
        poll(fds, static_cast<nfds_t>(n), TICK_MS);
        meter.sample_memory();
        for (int i = 0; i < 3; ++i)
            if (open[i]) open[i] = drain(readers[i], w, limits, e, output_over);
        if (!let_go && readers[2].bytes.size() >= sizeof(starter::Report)) {
            // The sandbox is made: the meters start now, and so does the program.
            let_go = result.let_go = true;
            result.cpu_baseline_ns = meter.cpu_ns();
            start = now_ns();
            (void)!write(w.go, "g", 1);
        }
        // Without a pidfd (kernels before 5.3) the main process is polled each tick.
        struct rusage ru;
        const pid_t waited = wait4(w.main, &result.main_status, WNOHANG, &ru);
        if (waited < 0 && errno == ECHILD) ended = result.main_ended = true;  // already waited for
        if (waited == w.main) {
            ended = result.main_ended = true;
            result.cpu_ns = static_cast<uint64_t>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000000ULL +
                            static_cast<uint64_t>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1000ULL;
            result.peak_bytes = static_cast<uint64_t>(ru.ru_maxrss) * 1024;
        }
        if (w.unit && readers[2].bytes.size() >= 2 * sizeof(starter::Report)) ended = true;
        if (e.stopped_for != outcome::OK) continue;
        if (!let_go) {
            // The sandbox's making is not the program's: none of its limits
            // runs yet, only the runner's own patience.
            if (now_ns() - start > static_cast<uint64_t>(SETUP_WAIT_MS) * 1000000ULL) {
                e.sandbox_problem = "the sandbox was not made within " + std::to_string(SETUP_WAIT_MS / 1000) + " s";
                stop(outcome::SANDBOX_FAILURE);
            }
        } else if (output_over)
            stop(outcome::OUTPUT_LIMIT);
        else if (meter.cpu_ns() - result.cpu_baseline_ns > static_cast<uint64_t>(limits.cpu_ms) * 1000000ULL + 999999)
            stop(outcome::TIME_LIMIT);
        else if (now_ns() - start > static_cast<uint64_t>(limits.wall_ms) * 1000000ULL + 999999)
            stop(outcome::WALL_LIMIT);
    }
    // The main process ended; anything left of the run ends now, before
    // the output is taken and the counters are read. (A unit's starter has
    // ended the run's processes itself and lives on.)
    const bool sandbox_ended = !w.unit || result.main_ended;
    if (sandbox_ended && !meter.kill_all()) e.sandbox_problem = "processes of the run could not be ended";
    e.wall_ns = now_ns() - start;
    if (sandbox_ended) reap_orphans();
    // What is still in the pipes; their writers are gone, so each ends soon.
    // (Without the sandbox a process that left the process group may hold
    // one: it is not waited for.)
    // A unit's starter lives on and holds its reports' pipe: all of this
    // run's reports are in, and so is all its output (it has no process left).
    if (!sandbox_ended) open[2] = false;
    for (bool more = true; more;) {
        struct pollfd fds[3];
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (open[i]) fds[n++] = {readers[i].fd, POLLIN, 0};
        more = n > 0 && poll(fds, static_cast<nfds_t>(n), sandbox_ended ? FINAL_DRAIN_MS : 0) > 0;
        for (int i = 0; i < 3; ++i)
            if (open[i]) open[i] = drain(readers[i], w, limits, e, output_over);
    }
    if (pidfd >= 0) close(pidfd);
    e.output_over = output_over;
    e.stderr_tail = readers[1].bytes;
    // The reports: READY, then the program's end.
    if (readers[2].bytes.size() >= 2 * sizeof(starter::Report)) {
        starter::Report r;
        readers[2].bytes.copy(reinterpret_cast<char*>(&r), sizeof r, sizeof r);
        result.report = r;
    }
    return result;
}
