/*
 * Reads and drives the files of one run's control group under either cgroup version. The
 * constructor picks each meter's file per version: v1 spreads them over the memory and cpuacct
 * directories, and v2 keeps them in one. The methods parse these files as plain numbers or keyed
 * lines. Under v2 the peak memory comes from a reset memory.peak descriptor, else memory.peak,
 * else the largest sampled memory.current. kill_all repeats until the group is empty.
 */
#include "group_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <time.h>

#include <cstdlib>
#include <sstream>

#include "sysfile.h"

namespace cgroup {

namespace {

void sleep_ms(long ms) {
    struct timespec ts = {0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

uint64_t must_number(const std::optional<unsigned long long>& v, const std::string& what) {
    if (!v) throw Failure{"cannot read " + what};
    return *v;
}

// The number a one-value file holds.
std::optional<unsigned long long> number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text->c_str(), &end, 10);
    // Text with no leading digits yields no number instead of zero.
    if (end == text->c_str()) return std::nullopt;
    return v;
}

}  // namespace

std::vector<long> members(const std::string& dir) {
    std::vector<long> pids;
    if (auto text = sysfile::read(dir + "/cgroup.procs")) {
        std::istringstream in(*text);
        long p;
        while (in >> p) pids.push_back(p);
    }
    return pids;
}

GroupFiles::GroupFiles(Version v, std::vector<std::string> dirs)
    : version_(v), dirs_(std::move(dirs)),
      cpu_file_(v == Version::V2 ? dirs_[0] + "/cpu.stat" : dirs_[1] + "/cpuacct.usage"),
      oom_file_(dirs_[0] + (v == Version::V2 ? "/memory.events" : "/memory.oom_control")),
      peak_file_(dirs_[0] + (v == Version::V2 ? "/memory.peak" : "/memory.max_usage_in_bytes")) {
    for (const std::string& d : dirs_) join_.push_back(d + (v == Version::V1 ? "/tasks" : "/cgroup.procs"));
}

GroupFiles::~GroupFiles() {
    if (peak_fd_ >= 0) close(peak_fd_);
}

bool GroupFiles::reset_peak() {
    sampled_peak_ = 0;
    if (version_ == Version::V1) return peak_file_.write("0");
    if (peak_fd_ < 0) peak_fd_ = open((dirs_[0] + "/memory.peak").c_str(), O_RDWR | O_CLOEXEC);
    // The reset applies to this open descriptor, which is therefore kept; peak_bytes then reads
    // through it.
    return peak_fd_ >= 0 && write(peak_fd_, "reset\n", 6) == 6;
}

uint64_t GroupFiles::cpu_ns() const {
    const auto text = cpu_file_.read();
    if (version_ == Version::V2)
        return 1000 * must_number(text ? sysfile::keyed(*text, "usage_usec") : std::nullopt, cpu_file_.path());
    return must_number(number(text), cpu_file_.path());
}

std::optional<uint64_t> GroupFiles::peak_bytes() const {
    if (version_ == Version::V1) return number(peak_file_.read());
    if (peak_fd_ >= 0) {
        char text[32];
        // Reading with pread at offset 0 fetches the current value each time without moving a file
        // position.
        const ssize_t n = pread(peak_fd_, text, sizeof text - 1, 0);
        return n > 0 ? number(std::string(text, static_cast<size_t>(n))) : std::nullopt;
    }
    if (auto peak = number(peak_file_.read())) return peak;
    // Sampled: a lower bound of the peak. Zero is no sample of the run at all.
    return sampled_peak_ > 0 ? std::optional<uint64_t>(sampled_peak_) : std::nullopt;
}

void GroupFiles::sample_memory() {
    if (version_ != Version::V2) return;
    if (auto current = number(sysfile::read(dirs_[0] + "/memory.current")))
        if (*current > sampled_peak_) sampled_peak_ = *current;
}

std::vector<long> GroupFiles::processes() const { return members(dirs_[0]); }

uint64_t GroupFiles::oom_kills() const {
    const auto text = oom_file_.read();
    return must_number(text ? sysfile::keyed(*text, "oom_kill") : std::nullopt, "oom_kill of " + oom_file_.path());
}

bool GroupFiles::kill_all() const {
    // When cgroup.kill is written, the kernel kills the members and the loop below only waits;
    // otherwise each pass sends SIGKILL to every pid it finds.
    const bool by_kill_file = version_ == Version::V2 && sysfile::write(dirs_[0] + "/cgroup.kill", "1");
    // One pass per millisecond, so KILL_WAIT_MS of 5000 allows at most 5000 passes before false is
    // returned.
    for (int waited = 0; waited < KILL_WAIT_MS; ++waited) {
        // Members are killed by pid; the pids limit keeps a fork bomb from outrunning this.
        bool any = false;
        for (const std::string& d : dirs_)
            for (long p : members(d)) {
                if (!by_kill_file) ::kill(static_cast<pid_t>(p), SIGKILL);
                any = true;
            }
        if (!any) return true;
        sleep_ms(1);
    }
    return false;
}

}  // namespace cgroup
