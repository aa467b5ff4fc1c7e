/*
 * Keeps, per slot, a file recording the machine state under which a sandbox probe succeeded.
 * machine_state joins the boot id, the file identities of bwrap and kitrun, the user namespace
 * settings and the cgroup version into one line. remembered compares that line byte for byte with
 * the file, remember writes it through a .part file renamed into place, and forget removes it.
 */
#include "probe_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "fd.h"
#include "sysfile.h"

namespace probe_memory {

namespace {

// Device, inode, size, mtime and ctime to the nanosecond, so a replaced or rewritten file gives a
// different line; a file that cannot be stat'ed gives "none".
std::string identity(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "none";
    char out[160];
    std::snprintf(out, sizeof out, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, static_cast<long long>(st.st_ctim.tv_sec),
                  st.st_ctim.tv_nsec);
    return out;
}

std::string setting(const std::string& path) { return sysfile::read(path).value_or("none"); }

// For example, run_dir "/run/kitrun" and slot 3 give "/run/kitrun/slot3.probed".
std::string file_of(const std::string& run_dir, int slot) { return run_dir + "/slot" + std::to_string(slot) + ".probed"; }

}  // namespace

std::string machine_state(const std::string& bwrap, int cgroup_version) {
    std::string s = "boot " + setting("/proc/sys/kernel/random/boot_id");
    s += " bwrap " + identity(bwrap) + " kitrun " + identity("/proc/self/exe");
    for (const char* knob : {"/proc/sys/user/max_user_namespaces", "/proc/sys/kernel/unprivileged_userns_clone",
                             "/proc/sys/kernel/apparmor_restrict_unprivileged_userns"})
        s += std::string(" ") + knob + "=" + setting(knob);
    s += " cgroup v" + std::to_string(cgroup_version);
    // Any newline read from a setting becomes a space, so the state stays one line ending in the
    // single newline added below.
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s + "\n";
}

bool remembered(const std::string& run_dir, int slot, const std::string& state) {
    // Only a file of root's that no one else may write counts.
    Fd f(open(file_of(run_dir, slot).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!f || fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & 022) != 0 ||
        st.st_size != static_cast<off_t>(state.size()))
        return false;
    std::string bytes(state.size(), '\0');
    return read(f.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && bytes == state;
}

void remember(const std::string& run_dir, int slot, const std::string& state) {
    const std::string path = file_of(run_dir, slot), part = path + ".part";
    // A stale .part left by an earlier write is removed first, since O_EXCL would otherwise make
    // the open fail.
    unlink(part.c_str());
    Fd f(open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!f) return;
    const bool whole = write(f.get(), state.data(), state.size()) == static_cast<ssize_t>(state.size());
    f = Fd();
    if (!whole || rename(part.c_str(), path.c_str()) != 0) unlink(part.c_str());
}

void forget(const std::string& run_dir, int slot) { unlink(file_of(run_dir, slot).c_str()); }

}  // namespace probe_memory
