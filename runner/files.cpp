/*
 * Wraps the system calls the runner uses to open, copy, write and remove files, and turns each
 * failure into a files::Error that names the path, the action and the system's error text. New
 * files are made with O_NOFOLLOW and O_TRUNC.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sysfile.h"

namespace files {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw Error{path + ": " + what + ": " + sysfile::error_text()};
}

int create(const std::string& path, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) fail(path, "cannot be written");
    return fd;
}

void write_all(int fd, const char* p, size_t n, const std::string& path) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        // An EINTR retries the same write; a write of zero bytes counts as a failure, so the loop
        // cannot spin forever.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            close(fd);
            fail(path, "cannot be written");
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

void finish(int fd, const std::string& path) {
    // The result of close is checked because a write error can surface only there.
    if (close(fd) != 0) fail(path, "cannot be written");
}

}  // namespace

int open_regular(const std::string& path) {
    // Looked at before it is opened: opening a FIFO or a device has effects.
    const int where = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (where < 0) fail(path, "cannot be opened");
    struct stat st;
    if (fstat(where, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(where);
        throw Error{path + ": not a regular file"};
    }
    // Reopening through /proc/self/fd turns the O_PATH handle into a readable descriptor of the
    // very file fstat checked, so a name swapped after the check is not opened.
    const int fd = open(("/proc/self/fd/" + std::to_string(where)).c_str(), O_RDONLY | O_CLOEXEC);
    close(where);
    if (fd < 0) fail(path, "cannot be opened");
    return fd;
}

uint64_t copy_to(int in, const std::string& path, mode_t mode, uint64_t limit) {
    const int out = create(path, mode);
    if (fchmod(out, mode) != 0) fail(path, "cannot be written");  // umask aside
    char buf[65536];
    uint64_t done = 0;
    while (done < limit) {
        // Each read asks for no more than what is left of the limit: with a limit of 100000 the
        // reads ask for 65536 and then 34464 bytes, and the copy stops at 100000 even if the
        // source is longer.
        const size_t want = limit - done < sizeof buf ? static_cast<size_t>(limit - done) : sizeof buf;
        const ssize_t n = ::read(in, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(out);
            fail(path, "its source cannot be read");
        }
        if (n == 0) break;
        write_all(out, buf, static_cast<size_t>(n), path);
        done += static_cast<uint64_t>(n);
    }
    finish(out, path);
    return done;
}

void write_file(const std::string& path, const std::string& bytes) {
    const int fd = create(path, 0644);
    write_all(fd, bytes.data(), bytes.size(), path);
    finish(fd, path);
}

void remove(const std::string& path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) fail(path, "cannot be removed");
}

}  // namespace files
