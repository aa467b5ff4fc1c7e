/*
 * Mounts each run's working directory as a fresh tmpfs owned by the slot's uid, and after the run
 * tells whether that tmpfs filled up.
 */
#include "slot_sandbox.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include "files.h"
#include "sysfile.h"

namespace {

constexpr const char* WORK_INODES = "16384";  // files the working directory may hold

}  // namespace

void mount_work(const SlotSandbox& s, uint64_t size) {
    const std::string options = "size=" + std::to_string(size) + ",nr_inodes=" + WORK_INODES +
                                ",mode=0700,uid=" + std::to_string(s.uid) + ",gid=" + std::to_string(s.uid);
    if (mount("kitrun-work", s.work.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        throw files::Error{"cannot mount the working directory " + s.work + ": " + sysfile::error_text()};
}

void note_full(const SlotSandbox& s, Run& run) {
    struct statvfs vfs;
    // Either limit counts: f_bavail 0 means the size is used up, and f_favail 0 means all
    // WORK_INODES files are made. A failed statvfs notes nothing.
    if (statvfs(s.work.c_str(), &vfs) == 0 && (vfs.f_bavail == 0 || vfs.f_favail == 0)) run.evidence.dir_full = true;
}
