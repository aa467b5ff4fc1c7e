#include "lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "kitrun_protocol.h"

namespace contest {

std::optional<FileLock> FileLock::try_take(const std::string& path, Mode mode) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw std::runtime_error(path + ": cannot make the lock file: " + std::strerror(errno));
    while (flock(fd, (mode == EXCLUSIVE ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) return std::nullopt;
        throw std::runtime_error(path + ": cannot lock: " + std::strerror(e));
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);
}

namespace {

// Where the slot locks lie: a directory of root's own, which no other user
// can fill with lock files; /tmp for a run that is not root's.
std::string slot_dir() {
    const char* dir = "/run/contest";
    if (mkdir(dir, 0700) == 0 || (errno == EEXIST && access(dir, W_OK) == 0)) return dir;
    return "/tmp";
}

}  // namespace

Slot take_slot() {
    const std::string dir = slot_dir();
    for (;;) {
        for (int n = 0; n <= kit::MAX_SLOT; ++n) {
            auto l = FileLock::try_take(dir + "/contest-slot-" + std::to_string(n) + ".lock", FileLock::EXCLUSIVE);
            if (l) return Slot{n, std::move(*l)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace contest
