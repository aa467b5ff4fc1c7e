/*
 * Reads and writes kernel interface files. The free read and write open and close the file on each
 * call. Held keeps one descriptor and reads from offset zero with pread, so a meter sees fresh
 * contents on each call. errno is put back after close, so callers can still report the failure
 * with error_text.
 */
#include "sysfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace sysfile {

Held::~Held() {
    if (fd_ >= 0) close(fd_);
}

bool Held::open_once() {
    // Read-write where it may be written, else read-only.
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    // When O_RDWR is refused, the file is kept open read-only, and any later write to it then
    // fails in pwrite.
    if (fd_ < 0) fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

bool Held::write(const std::string& text) {
    return open_once() && pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> Held::read() {
    if (!open_once()) return std::nullopt;
    std::string text;
    char buf[4096];
    for (;;) {
        // pread at offset text.size() leaves the descriptor's own offset unchanged, so the next
        // read() starts again at zero.
        const ssize_t n = pread(fd_, buf, sizeof buf, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> read(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            close(fd);
            // close may change errno, so the read's error is saved and put back for error_text.
            errno = e;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

bool write(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::write(fd, text.data(), text.size());
    // The write's errno is saved across close, as in read.
    const int e = errno;
    close(fd);
    errno = e;
    return n == static_cast<ssize_t>(text.size());
}

std::optional<unsigned long long> keyed(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string k;
    unsigned long long v;
    // Reads whitespace-separated key and value tokens, so "oom_kill 3" gives 3 for the key
    // "oom_kill". Reading stops at the first value that is not a number, and keys after it are not
    // found.
    while (in >> k >> v)
        if (k == key) return v;
    return std::nullopt;
}

std::string error_text() { return std::strerror(errno); }

}  // namespace sysfile
