#include "direct.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "die_with_parent.h"
#include "files.h"
#include "kitrun_protocol.h"
#include "rlimits.h"
#include "spool.h"
#include "sysfile.h"
#include "test_files.h"
#include "uid_sweep.h"
#include "watch.h"

namespace {

// The program's process group; its CPU time from /proc while it runs.
class GroupMeter : public Meter {
public:
    GroupMeter(pid_t pid, std::optional<uid_t> uid) : pid_(pid), uid_(uid) {}
    uint64_t cpu_ns() override {
        // /proc/<pid>/stat: utime, stime, cutime, cstime are fields 14 to 17, in clock ticks.
        const auto text = sysfile::read("/proc/" + std::to_string(pid_) + "/stat");
        if (!text) return 0;
        std::istringstream in(text->substr(text->rfind(')') + 2));
        std::string field;
        unsigned long long ticks = 0, v;
        for (int i = 3; i <= 13 && in >> field; ++i) {
        }
        for (int i = 0; i < 4 && in >> v; ++i) ticks += v;
        return ticks * 1000000000ULL / static_cast<unsigned long long>(sysconf(_SC_CLK_TCK));
    }
    // The process group, a few times over for processes that were forking;
    // run as the slot's uid, also every process of that uid, which reaches
    // those that left the group.
    bool kill_all() override {
        for (int i = 0; i < 3 && ::kill(-pid_, SIGKILL) == 0; ++i) {
            struct timespec ts = {0, 1000000};
            nanosleep(&ts, nullptr);
        }
        if (uid_) kill_processes_of(*uid_);
        return true;
    }

private:
    pid_t pid_;
    std::optional<uid_t> uid_;
};

class DirectRunner : public Runner {
public:
    // Run by root, the program runs as the slot's unprivileged uid and gid, never as root.
    explicit DirectRunner(const kit::RunLimits& limits) : limits_(limits) {
        if (geteuid() == 0) uid_ = kit::SLOT_UID_BASE + static_cast<unsigned>(limits.slot);
    }
    bool sandboxed() const override { return false; }

    Run run(const RunFiles& f) override {
        Run run;
        in_work_dir(run, [&](const std::string& work) {
            Fd input = workspace::stock(work, f);
            Fd out_file = spool::make(f.spool_dir);
            go(work, {"./" + kit::program_file(f.task)}, input.get(), out_file.get(), 0, run.evidence);
            workspace::take_output(work, f.task, out_file.get(), limits_, run);
        });
        return run;
    }

    Run tool(const ToolJob& j) override {
        Run run;
        in_work_dir(run, [&](const std::string& work) {
            run.tool.work_dir = work;
            workspace::stock_tool(work, j, uid_);
            Fd out_file = spool::make(j.spool_dir);
            std::vector<std::string> argv = j.argv;
            argv.front() = workspace::tool_program(j, work);
            go(work, argv, j.input, out_file.get(), kit::TOOL_KEEP_BYTES, run.evidence);
            workspace::take_tool_files(work, j, limits_, out_file.get(), run);
        });
        return run;
    }

private:
    // Runs use with a fresh working directory of the slot's uid, removed afterwards.
    template <class Use>
    void in_work_dir(Run& run, const Use& use) {
        Evidence& e = run.evidence;
        std::string tmp = std::filesystem::temp_directory_path().string() + "/kitrun.XXXXXX";
        if (!mkdtemp(tmp.data())) {
            e.sandbox_problem = "cannot make a temporary directory: " + sysfile::error_text();
            return;
        }
        const std::string work = tmp + "/work";
        try {
            // The slot's uid passes through the temporary directory into the working directory, its own.
            if (mkdir(work.c_str(), 0700) != 0 ||
                (uid_ && (chmod(tmp.c_str(), 0711) != 0 || chown(work.c_str(), *uid_, *uid_) != 0)))
                throw files::Error{work + ": " + sysfile::error_text()};
            use(work);
        } catch (const files::Error& err) {
            e.sandbox_problem = err.what;
        }
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }

    // argv: the program's argument list, argv[0] its path; stderr_head: see Watched.
    void go(const std::string& work, const std::vector<std::string>& argv, int input, int stdout_file,
            size_t stderr_head, Evidence& e) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            throw files::Error{"cannot make pipes: " + sysfile::error_text()};
        int exec_pipe[2];
        if (pipe2(exec_pipe, O_CLOEXEC) != 0) throw files::Error{"cannot make pipes: " + sysfile::error_text()};
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            signal(SIGPIPE, SIG_DFL);  // kitrun ignores it; the program gets the default
            const unsigned id = uid_.value_or(0);
            if (dup2(input, 0) >= 0 && dup2(out[1], 1) >= 0 && dup2(err[1], 2) >= 0 && chdir(work.c_str()) == 0 &&
                apply_rlimits(limits_, false) &&
                (!uid_ || (setgroups(0, nullptr) == 0 && setresgid(id, id, id) == 0 && setresuid(id, id, id) == 0))) {
                if (!die_with_parent(parent)) _exit(127);
                execv(args[0], args.data());
            }
            const int32_t errno_value = errno;
            (void)!write(exec_pipe[1], &errno_value, sizeof errno_value);
            _exit(127);
        }
        for (int fd : {out[1], err[1], exec_pipe[1]}) close(fd);
        Fd out_r(out[0]), err_r(err[0]), exec_r(exec_pipe[0]);
        if (child < 0) throw files::Error{"cannot start a process: " + sysfile::error_text()};
        setpgid(child, child);

        GroupMeter meter(child, uid_);
        Watched w;
        w.main = child;
        w.out = out_r.get();
        w.err = err_r.get();
        w.stdout_file = stdout_file;
        w.stderr_head = stderr_head;
        const Watch result = watch(w, meter, limits_, e);
        int32_t errno_value;
        if (read(exec_r.get(), &errno_value, sizeof errno_value) == static_cast<ssize_t>(sizeof errno_value))
            e.exec_errno = errno_value;
        else
            e.wait_status = result.main_status;
        e.cpu_ns = result.cpu_ns;
        e.peak_bytes = result.peak_bytes;
    }

    kit::RunLimits limits_;
    std::optional<unsigned> uid_;  // the slot's uid, when run by root
};

}  // namespace

std::unique_ptr<Runner> make_direct_runner(const kit::RunLimits& limits) { return std::make_unique<DirectRunner>(limits); }
