#include "unit_box.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bwrap_command.h"
#include "files.h"
#include "input_bind.h"
#include "rlimits.h"
#include "spool.h"
#include "starter.h"
#include "sysfile.h"
#include "test_files.h"
#include "unit_starter.h"
#include "watch.h"

namespace {

constexpr int END_WAIT_MS = 1000;  // the longest wait for a sandbox to end by itself

// Binds the read-only mount from onto a new empty file at. A bind keeps
// the flags of its source, so the box, which sees the mount through the
// shared working directory, sees it read-only from the start. Throws files::Error.
void bind_read_only(const std::string& from, const std::string& at) {
    files::write_file(at, "");
    struct statvfs vfs;
    if (mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw files::Error{"cannot bind " + from + " at " + at + ": " + sysfile::error_text()};
    if (statvfs(at.c_str(), &vfs) != 0 || (vfs.f_flag & ST_RDONLY) == 0)
        throw files::Error{at + " is not read-only"};
}

// The run's working directory, mounted over the box's base: taken away with
// the files bound into it (in the box too) when the run is over.
struct RunMount {
    std::string at;
    ~RunMount() { umount2(at.c_str(), MNT_DETACH); }
};

}  // namespace

UnitBox::UnitBox(const SlotSandbox& s, const RunFiles& f) : s_(s), task_(f.task), program_(s.slot_dir + "/program") {
    struct stat st;
    if (fstat(f.program, &st) != 0) throw files::Error{"cannot read the program: " + sysfile::error_text()};
    program_dev_ = st.st_dev;
    program_ino_ = st.st_ino;
    lseek(f.program, 0, SEEK_SET);
    files::remove(program_);
    files::copy_to(f.program, program_, 0755, UINT64_MAX);
    // Bound read-only onto itself, so that each bind of it is read-only from the start.
    const Fd copy(open(program_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy || !bind_open_file(copy.get(), program_, true))
        throw files::Error{"cannot bind the program read-only: " + sysfile::error_text()};
}

UnitBox::~UnitBox() {
    // The starter ends when its commands do, and bwrap with it; a sandbox
    // that does not end soon is ended.
    bwrap_.go.reset();
    if (bwrap_.pid > 0) {
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, bwrap_.pid, 0));
        struct pollfd p = {pidfd, POLLIN, 0};
        if (pidfd < 0 || poll(&p, 1, END_WAIT_MS) != 1) group_->kill_all();
        if (pidfd >= 0) close(pidfd);
        waitpid(bwrap_.pid, nullptr, 0);
        reap_orphans();  // the starter, when bwrap went first
    }
    group_.reset();
    if (base_mounted_) umount2(s_.work.c_str(), MNT_DETACH);
    umount2(program_.c_str(), MNT_DETACH);
    unlink(program_.c_str());
}

bool UnitBox::serves(const RunFiles& f) const {
    struct stat st;
    return f.task == task_ && fstat(f.program, &st) == 0 && st.st_dev == program_dev_ && st.st_ino == program_ino_;
}

// The base of the box: an empty directory nobody but root may write in,
// shared, so that what the runner mounts on it is seen in the box too.
bool UnitBox::start(uint64_t files, Run& run) {
    if (mount("kitrun-box", s_.work.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4096,nr_inodes=4,mode=0755") != 0)
        throw files::Error{"cannot mount the box's base on " + s_.work + ": " + sysfile::error_text()};
    base_mounted_ = true;
    if (mount(nullptr, s_.work.c_str(), nullptr, MS_SHARED, nullptr) != 0)
        throw files::Error{"cannot share " + s_.work + ": " + sysfile::error_text()};
    group_.emplace(s_.version, s_.limits, files);
    if (!group_->reset_peak()) throw NoUnitBox{};
    Fd null(open("/dev/null", O_RDONLY | O_CLOEXEC));
    const std::string box = std::string(BOX) + "/";
    bwrap_ = launch_bwrap(bwrap_command(s_.bwrap, s_.kitrun, s_.work, starter::UNIT, s_.limits,
                                        box + kit::program_file(task_), {box + kit::work_input(task_)}),
                          *group_, s_.uid, null.get(), s_.filter);
    // Its start, watched as a run: a sandbox that cannot be made fails the
    // test as a sandbox of its own would.
    CgroupMeter meter(*group_);
    const Fd sink(open("/dev/null", O_WRONLY | O_CLOEXEC));
    Watched w = watched(bwrap_, sink.get());
    w.unit = true;
    const Watch result = watch(w, meter, s_.limits, run.evidence);
    if (result.main_ended) bwrap_.pid = 0;
    conclude(result, setup_failure(bwrap_.setup.get()), run.evidence);
    const Evidence& e = run.evidence;
    if (e.sandbox_problem.empty() && e.stopped_for == outcome::OK && e.wait_status == 0 && !result.main_ended) {
        run.evidence = Evidence{};
        return alive_ = true;
    }
    if (e.sandbox_problem.empty() && e.stopped_for == outcome::OK) run.evidence.sandbox_problem = "the sandbox did not start";
    return false;
}

void UnitBox::run(const RunFiles& f, uint64_t files, Fd& stdout_file, Run& run) {
    if (group_)
        group_->limit_memory(files);
    else if (!start(files, run))
        return;
    alive_ = false;  // until its starter reports this run's end
    mount_work(s_, s_.limits.disk_bytes() + PAGE);
    const RunMount mounted{s_.work};
    bind_read_only(program_, s_.work + "/" + kit::program_file(f.task));
    bind_read_only(s_.input, s_.work + "/" + kit::work_input(f.task));
    if (!group_->reset_peak()) throw cgroup::Failure{"cannot reset the peak memory of the control group"};
    const uint64_t oom_kills = group_->oom_kills();
    stdout_file = spool::make(f.spool_dir);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw files::Error{"cannot make pipes: " + sysfile::error_text()};
    Fd out_r(out[0]), out_w(out[1]);
    if (pipe2(err, O_CLOEXEC) != 0) throw files::Error{"cannot make pipes: " + sysfile::error_text()};
    Fd err_r(err[0]), err_w(err[1]);
    if (!unit_starter::prepare(bwrap_.go.get(), out_w.get(), err_w.get()))
        throw files::Error{"the unit's sandbox ended between two runs"};
    out_w.reset();
    err_w.reset();

    Evidence& e = run.evidence;
    CgroupMeter meter(*group_);
    Watched w = watched(bwrap_, stdout_file.get());
    w.out = out_r.get();  // this run's own pipes
    w.err = err_r.get();
    w.unit = true;
    const Watch result = watch(w, meter, s_.limits, e);
    if (result.main_ended) bwrap_.pid = 0;  // waited for
    e.cpu_ns = group_->cpu_ns() - result.cpu_baseline_ns;
    e.peak_bytes = group_->peak_bytes();
    e.oom_kills = group_->oom_kills() - oom_kills;
    conclude(result, setup_failure(bwrap_.setup.get()), e);
    // The next run may come when the starter said this one ended and the
    // group holds the sandbox's own processes alone.
    alive_ = !result.main_ended && result.report && result.report->kind == starter::EXITED &&
             group_->processes().size() <= static_cast<size_t>(SANDBOX_PROCESSES);
    note_full(s_, run);
    workspace::take_output(s_.work, f.task, stdout_file.get(), s_.limits, run);
}
