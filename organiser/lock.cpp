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
#include "slot_lock.h"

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

// A slot's lock: kitrun's own, or for a run that is not root's (whose
// kitrun takes no slot) one in /tmp that keeps its units apart.
std::string slot_lock_path(int n) {
    static const bool root = slot_lock::make_dir();
    return root ? slot_lock::path(n) : "/tmp/contest-slot-" + std::to_string(n) + ".lock";
}

}  // namespace

Slot take_slot() {
    for (;;) {
        for (int n = 0; n <= kit::MAX_SLOT; ++n) {
            auto l = FileLock::try_take(slot_lock_path(n), FileLock::EXCLUSIVE);
            if (l) return Slot{n, std::move(*l)};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace contest
