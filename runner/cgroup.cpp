/*
 * Detects which control group version this machine offers and builds the group of one runner slot
 * beneath a shared kitrun parent, with that slot's memory and process limits. detect tries v2
 * first and, failing that, requires the three v1 hierarchies to be separate, writable cgroup
 * mounts. Group's constructor makes the parent (on v2 also enabling its controllers), kills and
 * removes a leftover slot group, makes it afresh and writes the limits. limit_memory may be called
 * again before later runs and writes only on a change; the destructor kills what remains and
 * removes the directories. Failures throw Failure with text from cgroup_advice.
 */
#include "cgroup.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>

#include "cgroup_advice.h"
#include "rlimits.h"
#include "sysfile.h"

namespace cgroup {

namespace {

// The order matters: dirs_of keeps it, so on v1 dirs_[0] is the memory group and dirs_[2] the pids
// group.
const char* const V1_CONTROLLERS[] = {"memory", "cpuacct", "pids"};
const std::string PARENT = "kitrun";  // every slot's group lies under this one

bool is_fs(const std::string& path, long magic) {
    struct statfs s;
    return statfs(path.c_str(), &s) == 0 && static_cast<long>(s.f_type) == magic;
}

void make_dir(const std::string& dir) {
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) throw Failure{cannot_make(dir)};
}

void must_write(const std::string& path, const std::string& text) {
    if (!sysfile::write(path, text))
        throw Failure{"cannot write " + text + " to " + path + ": " + sysfile::error_text()};
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// One directory per hierarchy: on v2 a single root/kitrun/slotN; on v1 one per controller, so slot
// 2 gives root/memory/kitrun/slot2, root/cpuacct/kitrun/slot2 and root/pids/kitrun/slot2.
std::vector<std::string> dirs_of(Version v, const std::string& root, int slot) {
    const std::string name = PARENT + "/slot" + std::to_string(slot);
    if (v == Version::V2) return {root + "/" + name};
    std::vector<std::string> dirs;
    for (const char* c : V1_CONTROLLERS) dirs.push_back(root + "/" + c + "/" + name);
    return dirs;
}

// Moves this process into a leaf group beside the runs' (v2).
bool move_into_leaf(const std::string& root) {
    // The leaf lies beside the kitrun parent, not in it, so neither the root nor the parent holds
    // this process once it has moved.
    const std::string leaf = root + "/" + PARENT + "-runner";
    return (mkdir(leaf.c_str(), 0755) == 0 || errno == EEXIST) &&
           sysfile::write(leaf + "/cgroup.procs", std::to_string(getpid()));
}

std::string detect_v2(const std::string& root) {
    if (is_read_only(root)) return read_only(root);
    if (const std::string missing = missing_controllers(root); !missing.empty()) return missing;
    if (enable_v2_controllers(root)) return "";
    // errno is saved because members and move_into_leaf may change it, and restored before
    // cannot_enable, which reads it.
    const int error = errno;
    const std::vector<long> held = members(root);
    // Only the case where this process alone holds the root is repaired; any other EBUSY, or a
    // failed move, gets the advice instead.
    if (error == EBUSY && held.size() == 1 && held[0] == getpid() && move_into_leaf(root) &&
        enable_v2_controllers(root))
        return "";
    errno = error;
    return cannot_enable(root, root);
}

}  // namespace

Support detect(const std::string& root) {
    if (is_fs(root, CGROUP2_SUPER_MAGIC)) {
        const std::string problem = detect_v2(root);
        if (!problem.empty()) return {std::nullopt, problem};
        return {Version::V2, ""};
    }
    for (const char* c : V1_CONTROLLERS) {
        const std::string dir = root + "/" + c;
        if (!is_fs(dir, CGROUP_SUPER_MAGIC))
            return {std::nullopt, "no usable control groups: " + root +
                                      " is neither cgroup v2 nor holds the cgroup v1 hierarchies memory, cpuacct "
                                      "and pids (" + dir + " is missing): mount them, or boot with "
                                      "cgroup v2 (systemd.unified_cgroup_hierarchy=1)"};
        if (is_read_only(dir)) return {std::nullopt, read_only(dir)};
    }
    return {Version::V1, ""};
}

Group::Group(Version v, const kit::RunLimits& limits, uint64_t outside_bytes, const std::string& root)
    : GroupFiles(v, dirs_of(v, root, limits.slot)), total_(limits.memory_bytes()) {
    if (v == Version::V2) {
        make_dir(root + "/" + PARENT);
        // The slot group is a grandchild of the root, so its controllers must be enabled in the
        // parent as well as in the root (done by detect).
        if (!enable_v2_controllers(root + "/" + PARENT)) throw Failure{cannot_enable(root, root + "/" + PARENT)};
    } else {
        for (const char* c : V1_CONTROLLERS) make_dir(root + "/" + c + "/" + PARENT);
    }
    // A leftover of a runner that was killed: end what still runs there, then start afresh.
    kill_all();
    for (const std::string& d : dirs_)
        if (exists(d) && rmdir(d.c_str()) != 0) throw Failure{cannot_remove_leftover(d)};
    for (const std::string& d : dirs_) make_dir(d);
    limit_memory(outside_bytes);
    // The program's own process allowance plus SANDBOX_PROCESSES, so that the processes the
    // sandbox itself adds to the group do not eat into the program's count.
    const std::string pids = std::to_string(limits.processes + SANDBOX_PROCESSES);
    if (v == Version::V2) {
        // memory.swap.max is absent without swap support: then there is nothing to limit
        if (exists(dirs_[0] + "/memory.swap.max")) must_write(dirs_[0] + "/memory.swap.max", "0");
        must_write(dirs_[0] + "/pids.max", pids);
    } else {
        must_write(dirs_[2] + "/pids.max", pids);
    }
}

void Group::limit_memory(uint64_t outside_bytes) {
    // Falls to 0 when outside_bytes is not below the total; a total of 256 MiB with 16 MiB outside
    // gives 240 MiB. limit_ starts empty, so the first call always writes.
    const uint64_t limit = total_ > outside_bytes ? total_ - outside_bytes : 0;
    if (limit == limit_) return;  // as the last run's
    limit_ = limit;
    const std::string memory = std::to_string(limit);
    if (version_ == Version::V2) return must_write(dirs_[0] + "/memory.max", memory);
    // With swap accounting, memory plus swap too, so the program cannot swap out. Memory plus
    // swap may never be below memory: raised first when it rises (the first write fails when
    // it falls), set again after memory.
    const std::string memsw = dirs_[0] + "/memory.memsw.limit_in_bytes";
    const bool swap = exists(memsw);
    // The result is ignored: when the limit rises this write succeeds, when it falls it fails, and
    // the write after memory sets it either way.
    if (swap) sysfile::write(memsw, memory);
    must_write(dirs_[0] + "/memory.limit_in_bytes", memory);
    if (swap) must_write(memsw, memory);
}

// Nothing here throws: rmdir's result is ignored, so a group that would not empty is just left
// behind.
Group::~Group() {
    kill_all();
    for (const std::string& d : dirs_) rmdir(d.c_str());
}

}  // namespace cgroup
