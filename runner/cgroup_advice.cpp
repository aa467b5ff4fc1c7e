/*
 * Builds the messages for what keeps kitrun from its control groups, each naming what failed and a
 * fix, and holds the small v2 checks that detect and Group use. The functions that report a failed
 * step save errno on entry and restore it just before sysfile::error_text, so the calls made in
 * between cannot change the error reported. EROFS always leads to the read-only advice, for the
 * path judged to be the mount.
 */
#include "cgroup_advice.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <sstream>

#include "group_files.h"
#include "sysfile.h"

namespace cgroup {

namespace {

const char* const NEEDED[] = {"memory", "pids"};

// Matches whole whitespace-separated words, so "cpu memory pids" contains "pids" but not "mem".
bool has_word(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        if (w == word) return true;
    return false;
}

// Space-separated, with nothing for an empty list: {12, 40} gives "12 40".
std::string listed(const std::vector<long>& pids) {
    std::string s;
    for (long p : pids) {
        if (!s.empty()) s += ' ';
        s += std::to_string(p);
    }
    return s;
}

}  // namespace

bool is_read_only(const std::string& path) {
    struct statvfs s;
    return statvfs(path.c_str(), &s) == 0 && (s.f_flag & ST_RDONLY) != 0;
}

std::string read_only(const std::string& path) {
    return path + " is mounted read-only, so kitrun cannot make the control groups of its runs (a container "
                  "started without them, say). Fix: mount -o remount,rw " + path +
           " (a container: start it with --privileged --cgroupns=private)";
}

// Reads first, so a directory whose children already have both controllers needs no write; when
// the write is refused, errno is left for the caller's cannot_enable.
bool enable_v2_controllers(const std::string& dir) {
    const auto on = sysfile::read(dir + "/cgroup.subtree_control");
    if (on && has_word(*on, "memory") && has_word(*on, "pids")) return true;
    return sysfile::write(dir + "/cgroup.subtree_control", "+memory +pids");
}

std::string missing_controllers(const std::string& dir) {
    const std::string file = dir + "/cgroup.controllers";
    const auto offered = sysfile::read(file);
    if (!offered) return "cannot read " + file + ": " + sysfile::error_text();
    std::string missing;
    for (const char* c : NEEDED)
        if (!has_word(*offered, c)) missing += std::string(missing.empty() ? "" : " and ") + c;
    if (missing.empty()) return "";
    std::string have = *offered;
    while (!have.empty() && have.back() == '\n') have.pop_back();
    return dir + " (cgroup v2) does not offer the " + missing + " controller that kitrun limits each run with (" +
           file + ": \"" + have + "\"). Fix: on the machine itself, boot without cgroup_disable=" + missing +
           " and with systemd.unified_cgroup_hierarchy=1 (no cgroup v1 hierarchy may hold it); in a container or a "
           "systemd unit, have it delegated (docker run --privileged --cgroupns=private, or Delegate=yes)";
}

std::string cannot_enable(const std::string& root, const std::string& dir) {
    const int error = errno;
    const std::string file = dir + "/cgroup.subtree_control";
    if (error == EROFS) return read_only(root);
    const std::vector<long> held = members(dir);
    // EBUSY with members present is v2's rule against controllers below a group holding processes;
    // EBUSY without members falls to the plain message.
    if (error == EBUSY && !held.empty())
        return "cannot enable the memory and pids controllers in " + file + ": " + dir + " holds processes (" +
               listed(held) + "), and cgroup v2 enables no controller for the groups beneath a group that holds "
               "processes (the root group of a container with its own cgroup namespace, say). Fix: move them into "
               "a leaf group first: mkdir -p " + root + "/init && for p in $(cat " + dir +
               "/cgroup.procs); do echo $p > " + root + "/init/cgroup.procs; done";
    errno = error;
    return "cannot enable the memory and pids controllers in " + file + ": " + sysfile::error_text() +
           (error == EACCES || error == EPERM
                ? ". Fix: run kitrun as root where the control groups are its to manage (a container: "
                  "--privileged --cgroupns=private; a systemd unit: Delegate=yes)"
                : "");
}

std::string cannot_make(const std::string& dir) {
    const int error = errno;
    // The mount is taken as the directory's parent: everything before the last slash.
    if (error == EROFS) return read_only(dir.substr(0, dir.rfind('/')));
    errno = error;
    return "cannot make the control group " + dir + ": " + sysfile::error_text();
}

std::string cannot_remove_leftover(const std::string& dir) {
    const int error = errno;
    const std::string what = "cannot remove the control group " + dir + " that an earlier kitrun left: ";
    if (error == EROFS) return what + read_only(dir.substr(0, dir.rfind('/')));
    const std::vector<long> held = members(dir);
    // Checked before EBUSY: processes that outlived kill_all keep the group busy; with none left,
    // EBUSY means child groups.
    if (!held.empty())
        return what + "its processes " + listed(held) + " did not end on SIGKILL within " +
               std::to_string(KILL_WAIT_MS / 1000) + " s (stuck in the kernel). Fix: use another --slot until "
               "they end (or the machine restarts)";
    if (error == EBUSY)
        return what + "it holds control groups of its own, which no run makes. Fix: find " + dir +
               " -depth -type d -exec rmdir {} +";
    errno = error;
    return what + sysfile::error_text() + ". Fix: rmdir " + dir + ", or use another --slot";
}

}  // namespace cgroup
