#include "cgroup.h"

#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "rlimits.h"
#include "sysfile.h"

namespace cgroup {

namespace {

const std::string ROOT = "/sys/fs/cgroup";
const char* const V1_CONTROLLERS[] = {"memory", "cpuacct", "pids"};
const std::string PARENT = "kitrun";  // every slot's group lies under this one

bool is_fs(const std::string& path, long magic) {
    struct statfs s;
    return statfs(path.c_str(), &s) == 0 && static_cast<long>(s.f_type) == magic;
}

bool has_word(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        if (w == word) return true;
    return false;
}

// Turns the memory and pids controllers on for the children of dir.
bool enable_v2_controllers(const std::string& dir) {
    const auto on = sysfile::read(dir + "/cgroup.subtree_control");
    if (on && has_word(*on, "memory") && has_word(*on, "pids")) return true;
    return sysfile::write(dir + "/cgroup.subtree_control", "+memory +pids");
}

void sleep_ms(long ms) {
    struct timespec ts = {0, ms * 1000000L};
    nanosleep(&ts, nullptr);
}

std::vector<pid_t> members(const std::string& dir) {
    std::vector<pid_t> pids;
    if (auto text = sysfile::read(dir + "/cgroup.procs")) {
        std::istringstream in(*text);
        long p;
        while (in >> p) pids.push_back(static_cast<pid_t>(p));
    }
    return pids;
}

void make_dir(const std::string& dir) {
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        throw Failure{"cannot make the control group " + dir + ": " + sysfile::error_text()};
}

void must_write(const std::string& path, const std::string& text) {
    if (!sysfile::write(path, text))
        throw Failure{"cannot write " + text + " to " + path + ": " + sysfile::error_text()};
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
    if (end == text->c_str()) return std::nullopt;
    return v;
}

}  // namespace

Support detect() {
    if (is_fs(ROOT, CGROUP2_SUPER_MAGIC)) {
        const auto controllers = sysfile::read(ROOT + "/cgroup.controllers");
        if (!controllers || !has_word(*controllers, "memory") || !has_word(*controllers, "pids"))
            return {std::nullopt, ROOT + " is cgroup v2 but lacks the memory or pids controller: enable them "
                                         "(kernel command line, or the container's cgroup delegation)"};
        if (!enable_v2_controllers(ROOT))
            return {std::nullopt, "cannot enable the memory and pids controllers in " + ROOT +
                                      "/cgroup.subtree_control (" + sysfile::error_text() +
                                      "): run kitrun where it may manage control groups (as root, outside a "
                                      "container's cgroup namespace, or with a delegated cgroup)"};
        return {Version::V2, ""};
    }
    for (const char* c : V1_CONTROLLERS)
        if (!is_fs(ROOT + "/" + c, CGROUP_SUPER_MAGIC))
            return {std::nullopt, "no usable control groups: " + ROOT +
                                      " is neither cgroup v2 nor holds the cgroup v1 hierarchies memory, cpuacct "
                                      "and pids (" + ROOT + "/" + c + " is missing): mount them, or boot with "
                                      "cgroup v2 (systemd.unified_cgroup_hierarchy=1)"};
    return {Version::V1, ""};
}

Group::Group(Version v, const kit::RunLimits& limits, uint64_t outside_bytes) : version_(v) {
    const std::string name = "slot" + std::to_string(limits.slot);
    if (v == Version::V2) {
        make_dir(ROOT + "/" + PARENT);
        if (!enable_v2_controllers(ROOT + "/" + PARENT))
            throw Failure{"cannot enable the memory and pids controllers in " + ROOT + "/" + PARENT + ": " +
                          sysfile::error_text()};
        dirs_.push_back(ROOT + "/" + PARENT + "/" + name);
    } else {
        for (const char* c : V1_CONTROLLERS) {
            make_dir(ROOT + "/" + c + "/" + PARENT);
            dirs_.push_back(ROOT + "/" + c + "/" + PARENT + "/" + name);
        }
    }
    // A leftover of a runner that was killed: end what still runs there, then start afresh.
    kill_all();
    for (const std::string& d : dirs_) {
        struct stat st;
        if (stat(d.c_str(), &st) != 0) continue;
        if (rmdir(d.c_str()) != 0) throw Failure{"cannot remove the leftover control group " + d + ": " +
                                                 sysfile::error_text()};
    }
    for (const std::string& d : dirs_) {
        make_dir(d);
        procs_.push_back(d + "/cgroup.procs");
    }
    const uint64_t total = limits.memory_bytes();
    const std::string memory = std::to_string(total > outside_bytes ? total - outside_bytes : 0);
    const std::string pids = std::to_string(limits.processes + SANDBOX_PROCESSES);
    if (v == Version::V2) {
        must_write(dirs_[0] + "/memory.max", memory);
        struct stat st;  // memory.swap.max is absent without swap support: then there is nothing to limit
        if (stat((dirs_[0] + "/memory.swap.max").c_str(), &st) == 0) must_write(dirs_[0] + "/memory.swap.max", "0");
        must_write(dirs_[0] + "/pids.max", pids);
    } else {
        must_write(dirs_[0] + "/memory.limit_in_bytes", memory);
        // With swap accounting, memory plus swap too, so the program cannot swap out.
        struct stat st;
        if (stat((dirs_[0] + "/memory.memsw.limit_in_bytes").c_str(), &st) == 0)
            must_write(dirs_[0] + "/memory.memsw.limit_in_bytes", memory);
        must_write(dirs_[2] + "/pids.max", pids);
    }
}

Group::~Group() {
    kill_all();
    for (const std::string& d : dirs_) rmdir(d.c_str());
}

uint64_t Group::cpu_ns() const {
    if (version_ == Version::V2) {
        const auto text = sysfile::read(dirs_[0] + "/cpu.stat");
        return 1000 * must_number(text ? sysfile::keyed(*text, "usage_usec") : std::nullopt, dirs_[0] + "/cpu.stat");
    }
    return must_number(number(sysfile::read(dirs_[1] + "/cpuacct.usage")), dirs_[1] + "/cpuacct.usage");
}

std::optional<uint64_t> Group::peak_bytes() const {
    // memory.peak came with Linux 5.19: none before.
    return number(sysfile::read(dirs_[0] + (version_ == Version::V2 ? "/memory.peak" : "/memory.max_usage_in_bytes")));
}

uint64_t Group::oom_kills() const {
    const std::string file = dirs_[0] + (version_ == Version::V2 ? "/memory.events" : "/memory.oom_control");
    const auto text = sysfile::read(file);
    return must_number(text ? sysfile::keyed(*text, "oom_kill") : std::nullopt, "oom_kill of " + file);
}

bool Group::kill_all() const {
    const bool v2_kill = version_ == Version::V2 && sysfile::write(dirs_[0] + "/cgroup.kill", "1");
    for (int waited = 0; waited < KILL_WAIT_MS; ++waited) {
        // Members are killed by pid; the pids limit keeps a fork bomb from outrunning this.
        bool any = false;
        for (const std::string& d : dirs_)
            for (pid_t p : members(d)) {
                if (!v2_kill) ::kill(p, SIGKILL);
                any = true;
            }
        if (!any) return true;
        sleep_ms(1);
    }
    return false;
}

}  // namespace cgroup
