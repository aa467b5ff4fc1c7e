/*
 * Bytes go to a temporary file named after the target plus ".part" and the process id, and
 * commit() syncs it, closes it and renames it over the target. An fd_ of -1 marks the descriptor
 * as already closed, so the destructor removes the temporary only while it is still open. Each
 * failure path removes the temporary and throws std::runtime_error naming the target.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace contest {

AtomicFile::AtomicFile(std::filesystem::path path)
    : path_(std::move(path)), tmp_(path_.string() + ".part" + std::to_string(getpid())) {
    fd_ = open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) throw std::runtime_error(path_.string() + ": cannot be written: " + std::strerror(errno));
}

AtomicFile::~AtomicFile() {
    if (fd_ < 0) return;
    close(fd_);
    std::remove(tmp_.c_str());
}

void AtomicFile::fail(int error) {
    close(fd_);
    fd_ = -1;
    std::remove(tmp_.c_str());
    throw std::runtime_error(path_.string() + ": cannot be written: " + std::strerror(error));
}

void AtomicFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 is treated as a full disk (ENOSPC), so the loop cannot spin
        // without making progress.
        if (n <= 0) fail(n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void AtomicFile::commit() {
    if (fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    // fd_ is cleared before close, so a failing rename leaves the destructor nothing to close or
    // remove a second time.
    fd_ = -1;
    close(fd);
    if (std::rename(tmp_.c_str(), path_.c_str()) != 0) {
        const int why = errno;
        std::remove(tmp_.c_str());
        throw std::runtime_error(path_.string() + ": cannot be written: " + std::strerror(why));
    }
}

void write_atomically(const std::filesystem::path& path, const std::string& bytes) {
    AtomicFile f(path);
    f.write(bytes);
    f.commit();
}

}  // namespace contest
