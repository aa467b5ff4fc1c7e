#include "sandbox.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bwrap_command.h"
#include "files.h"
#include "input_bind.h"
#include "launch.h"
#include "kitrun_protocol.h"
#include "probe_memory.h"
#include "spool.h"
#include "starter.h"
#include "test_files.h"
#include "unit_box.h"
#include "syscall_filter.h"
#include "slot_sandbox.h"
#include "sysfile.h"
#include "system_program.h"
#include "watch.h"

namespace {

const std::string RUN_DIR = "/run/kitrun";  // the slots' locks and private directories
std::string find_bwrap() {
    const std::string bwrap = find_system_program("bwrap");
    if (bwrap.empty())
        throw Unavailable{std::string("bwrap is not installed in ") + SYSTEM_BIN_DIRS_TEXT +
                          ": install the package bubblewrap (apt-get install bubblewrap)"};
    return bwrap;
}

void make_dir(const std::string& dir, mode_t mode) {
    if (mkdir(dir.c_str(), mode) != 0 && errno != EEXIST)
        throw Unavailable{"cannot make " + dir + ": " + sysfile::error_text()};
    chmod(dir.c_str(), mode);
}

SlotSandbox slot_sandbox(const kit::RunLimits& limits, cgroup::Version version, std::string bwrap) {
    SlotSandbox s{limits, version, std::move(bwrap), "", "", "", "", 0, syscall_filter()};
    s.slot_dir = RUN_DIR + "/slot" + std::to_string(limits.slot);
    s.work = s.slot_dir + "/work";
    s.input = s.slot_dir + "/input";
    s.kitrun = s.slot_dir + "/kitrun";
    s.uid = kit::SLOT_UID_BASE + static_cast<unsigned>(limits.slot);
    return s;
}

class SandboxRunner : public Runner {
public:
    SandboxRunner(const kit::RunLimits& limits, cgroup::Version version, std::string bwrap)
        : s_(slot_sandbox(limits, version, std::move(bwrap))) {
        if (s_.filter.empty()) throw Unavailable{"cannot compile the system call filter with libseccomp"};
        // The runner's own mount namespace: the slot's mounts are seen by it
        // and its sandboxes only, and vanish with it.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            throw Unavailable{"cannot make a private mount namespace: " + sysfile::error_text()};
        make_dir(s_.slot_dir, 0711);
        if (mount("kitrun", s_.slot_dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0711") != 0)
            throw Unavailable{"cannot mount a tmpfs on " + s_.slot_dir + ": " + sysfile::error_text()};
        make_dir(s_.work, 0700);
        try {
            files::write_file(s_.input, "");  // where a test input is bound
        } catch (const files::Error& e) {
            throw Unavailable{e.what};
        }
        // kitrun itself, as the starter, where the slot's uid can reach it:
        // bound read-only (its own directory may be closed to that uid), or
        // where it cannot be bound, copied.
        try {
            Fd self(files::open_regular("/proc/self/exe"));
            files::write_file(s_.kitrun, "");
            if (!bind_open_file(self.get(), s_.kitrun, true)) files::copy_to(self.get(), s_.kitrun, 0755, UINT64_MAX);
        } catch (const files::Error& e) {
            throw Unavailable{"cannot copy kitrun into " + s_.slot_dir + ": " + e.what};
        }
        const std::string state = probe_memory::machine_state(s_.bwrap, static_cast<int>(s_.version));
        if (probe_memory::remembered(RUN_DIR, s_.limits.slot, state)) return;
        probe_memory::forget(RUN_DIR, s_.limits.slot);
        probe();
        proven_ = true;
        probe_memory::remember(RUN_DIR, s_.limits.slot, state);
    }

    bool sandboxed() const override { return true; }

    Run run(const RunFiles& f) override {
        Run run;
        struct stat in, prog;
        fstat(f.input, &in);
        fstat(f.program, &prog);
        // A bound input (input_bind.h) is memory of the run as a copy is, and
        // takes no room in the working directory.
        const uint64_t program_pages = pages(static_cast<uint64_t>(prog.st_size));
        const uint64_t files = pages(static_cast<uint64_t>(in.st_size)) + program_pages;
        InputBind bound;
        const bool bind = files < s_.limits.memory_bytes() && bound.bind(f.input, s_.input);
        if (bind && unit_boxes_ && run_in_unit(f, files, bound, run)) return run;
        unit_.reset();  // a run of its own: the working directory is its alone
        in_work(run, files, bind ? program_pages : files, [&] {
            Fd input;
            if (bind) {
                workspace::stock_program(s_.work, f);
                input = bound.open_for_reading();
            } else {
                input = workspace::stock(s_.work, f);
            }
            stdout_ = spool::make(f.spool_dir);
            run_in_sandbox(starter::START, std::string(BOX) + "/" + kit::program_file(f.task), input.get(), files, run,
                           {}, 0, bind ? s_.input : "", std::string(BOX) + "/" + kit::work_input(f.task));
            note_full(s_, run);
            workspace::take_output(s_.work, f.task, stdout_.get(), s_.limits, run);
        });
        return run;
    }

    Run tool(const ToolJob& j) override {
        unit_.reset();
        Run run;
        run.tool.work_dir = BOX;
        uint64_t files = 0;
        for (const auto& f : j.files_in) files += pages(static_cast<uint64_t>(lseek(f.second, 0, SEEK_END)));
        in_work(run, files, files, [&] {
            workspace::stock_tool(s_.work, j, s_.uid);
            stdout_ = spool::make(j.spool_dir);
            const std::vector<std::string> args(j.argv.begin() + 1, j.argv.end());
            run_in_sandbox(starter::TOOL, workspace::tool_program(j, BOX), j.input, files, run, args,
                           kit::TOOL_KEEP_BYTES);
            note_full(s_, run);
            workspace::take_tool_files(s_.work, j, s_.limits, stdout_.get(), run);
        });
        return run;
    }

private:
    // A test in the unit's sandbox, made on the unit's first test and again
    // after a test that ended it. False when this machine cannot keep one
    // (the test then runs in a sandbox of its own).
    bool run_in_unit(const RunFiles& f, uint64_t files, const InputBind& bound, Run& run) {
        try {
            if (unit_ && (!unit_->alive() || !unit_->serves(f))) unit_.reset();
            if (!unit_) unit_ = std::make_unique<UnitBox>(s_, f);
            bound.open_for_reading();  // its pages into the page cache, charged to kitrun's group
            unit_->run(f, files, stdout_, run);
        } catch (const NoUnitBox&) {
            unit_.reset();
            unit_boxes_ = false;
            return false;
        } catch (const files::Error& e) {
            run.evidence.sandbox_problem = e.what;
        } catch (const cgroup::Failure& e) {
            run.evidence.sandbox_problem = e.what;
        }
        if (!run.evidence.sandbox_problem.empty()) unit_.reset();
        settle(run);
        return true;
    }

    // The files of the run, their memory given, copied into a fresh working
    // directory by use, which runs there; the directory goes afterwards. The
    // files are memory of the run (the working directory is a tmpfs), copied
    // in by the runner outside its group: the group's limit leaves room for
    // them, or the run cannot start.
    // room: what of the files takes room in the working directory.
    template <class Use>
    void in_work(Run& run, uint64_t files, uint64_t room, const Use& use) {
        if (files >= s_.limits.memory_bytes()) {
            run.evidence.files_fill_memory = true;
            return;
        }
        try {
            mount_work(s_, s_.limits.disk_bytes() + room + PAGE);
            use();
        } catch (const files::Error& e) {
            run.evidence.sandbox_problem = e.what;
        } catch (const cgroup::Failure& e) {
            run.evidence.sandbox_problem = e.what;
        }
        umount2(s_.work.c_str(), MNT_DETACH);
        settle(run);
    }

    // A run whose sandbox could not be made: the next kitrun of the slot
    // probes; so does this one, when its probe was taken from memory and no
    // run has made the sandbox yet: a machine that cannot sandbox stops the
    // runner (Unavailable) before any result.
    void settle(const Run& run) {
        if (!run.evidence.sandbox_problem.empty()) {
            probe_memory::forget(RUN_DIR, s_.limits.slot);
            if (!proven_) probe();
        }
        proven_ = true;
    }

    // One run of bwrap with the starter in the given mode; fills run.evidence.
    // files: the memory of the working directory's files, outside the group.
    // True when bwrap itself failed: it ended before the sandbox was made,
    // after the runner's own steps had succeeded.
    // tool_args: the program's further arguments (a tool's); stderr_head: keep
    // the first bytes of standard error, this many, in place of its tail;
    // input_from, when given, is bound read-only at input_at.
    bool run_in_sandbox(const char* mode, const std::string& program, int input, uint64_t files, Run& run,
                        const std::vector<std::string>& tool_args = {}, size_t stderr_head = 0,
                        const std::string& input_from = "", const std::string& input_at = "") {
        Evidence& e = run.evidence;
        cgroup::Group group(s_.version, s_.limits, files);
        const Launched l = launch_bwrap(
            bwrap_command(s_.bwrap, s_.kitrun, s_.work, mode, s_.limits, program, tool_args, input_from, input_at),
            group, s_.uid, input, s_.filter);
        CgroupMeter meter(group);
        Watched w = watched(l, stdout_.get());
        w.stderr_head = stderr_head;
        const Watch result = watch(w, meter, s_.limits, e);
        e.cpu_ns = group.cpu_ns() - result.cpu_baseline_ns;
        e.peak_bytes = group.peak_bytes();
        e.oom_kills = group.oom_kills();
        return conclude(result, setup_failure(l.setup.get()), e);
    }

    // A run that only makes the sandbox. What failed is said as it is; the
    // advice about user namespaces only where bwrap itself failed.
    void probe() {
        Run run;
        Fd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
        bool bwrap_failed = false;
        try {
            mount_work(s_, PAGE);
            stdout_ = spool::make(s_.slot_dir);
            bwrap_failed = run_in_sandbox(starter::PROBE, "", null.get(), 0, run);
        } catch (const files::Error& e) {
            run.evidence.sandbox_problem = e.what;
        } catch (const cgroup::Failure& e) {
            run.evidence.sandbox_problem = e.what;
        }
        umount2(s_.work.c_str(), MNT_DETACH);
        const Evidence& e = run.evidence;
        if (e.sandbox_problem.empty() && e.wait_status == 0) return;
        std::string why = e.sandbox_problem.empty() ? "the sandbox did not start" : e.sandbox_problem;
        if (bwrap_failed)
            why += "\nbwrap runs as an unprivileged uid and needs user namespaces: check that "
                   "user.max_user_namespaces is above 0 (and, where the kernel has them, "
                   "kernel.unprivileged_userns_clone=1 and no AppArmor restriction of unprivileged "
                   "user namespaces)";
        throw Unavailable{"the sandbox cannot be made on this machine: " + why};
    }

    SlotSandbox s_;
    std::unique_ptr<UnitBox> unit_;  // the sandbox of the unit's tests, while one lives
    bool unit_boxes_ = true;         // this machine can keep one
    Fd stdout_;
    bool proven_ = false;  // the sandbox was made by this runner: its probe, or a run
};

}  // namespace

void forget_probe(int slot) { probe_memory::forget(RUN_DIR, slot); }

std::unique_ptr<Runner> make_sandbox_runner(const kit::RunLimits& limits) {
    if (geteuid() != 0)
        throw Unavailable{"kitrun must run as root: it runs each program as an unprivileged uid of its own and "
                          "makes control groups (or, for trusted programs only, use --no-sandbox)"};
    const std::string bwrap = find_bwrap();
    const cgroup::Support support = cgroup::detect();
    if (!support.version) throw Unavailable{support.problem};
    return std::make_unique<SandboxRunner>(limits, *support.version, bwrap);
}
