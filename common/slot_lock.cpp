/*
 * Takes a slot's lock file with flock without waiting, either through the descriptor a parent
 * handed down or by opening the file anew. A lock held elsewhere gives -1; other failures throw.
 */
#include "slot_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace slot_lock {

namespace {

// True when the lock is taken; false when another holds it.
bool lock(int fd, const std::string& path) {
    // Retried on EINTR; only EWOULDBLOCK means that another holds the lock.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw std::runtime_error(path + ": cannot lock: " + std::strerror(errno));
    }
    return true;
}

}  // namespace

std::string path(int slot) { return std::string(DIR) + "/slot" + std::to_string(slot) + ".lock"; }

bool make_dir() {
    if (mkdir(DIR, 0711) != 0 && errno != EEXIST) return false;
    return access(DIR, W_OK) == 0;
}

int take(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(path + ": cannot be opened: " + std::strerror(errno));
    try {
        if (lock(fd, path)) return fd;
    } catch (...) {
        // The descriptor is closed before rethrowing, so a failed lock does not leak it.
        close(fd);
        throw;
    }
    close(fd);
    return -1;
}

int take_slot(int slot) {
    const std::string p = path(slot);
    struct stat handed, file;
    // HANDED_FD is used only when it is the same file (device and inode) as the slot's path.
    // Close-on-exec is set so that programs started later do not inherit it.
    if (fstat(HANDED_FD, &handed) == 0 && stat(p.c_str(), &file) == 0 && handed.st_dev == file.st_dev &&
        handed.st_ino == file.st_ino && fcntl(HANDED_FD, F_SETFD, FD_CLOEXEC) == 0)
        return lock(HANDED_FD, p) ? HANDED_FD : -1;
    return take(p);
}

}  // namespace slot_lock
