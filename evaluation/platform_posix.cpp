// POSIX side of the platform layer.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const Handle NO_HANDLE = -1;

namespace {

// True when the directory part of path names an existing directory.
bool directory_exists(const std::string& path) {
    size_t slash = path.find_last_of(PATH_SEP);
    if (slash == std::string::npos) return true;
    std::string dir = path.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Maps errno after a failed open or create: no such file, no such directory,
// too many open files; everything else counts as refused.
uint16_t open_failure(const std::string& path, int err) {
    switch (err) {
        case ENOENT:
            return directory_exists(path) ? IO_FILE_NOT_FOUND : IO_PATH_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
            return IO_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE:
            return IO_TOO_MANY_FILES;
        default:
            return IO_ACCESS_DENIED;
    }
}

// Keeps an open descriptor only when it refers to a regular file.
uint16_t keep_if_regular(int fd, Handle& h) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return IO_ACCESS_DENIED;
    }
    h = fd;
    return 0;
}

// A regular file, and with Links::REFUSE the only name of its bytes.
bool acceptable(const struct stat& st, Links links) {
    return S_ISREG(st.st_mode) && (links == Links::FOLLOW || st.st_nlink == 1);
}

// Reopens a closed descriptor 0, 1 or 2 on the null device; open takes the
// lowest free descriptor, which is that one when the lower ones are open.
bool reopen_if_closed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return true;
    int nul = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (nul < 0) return false;
    if (nul != fd) {
        const int dup = ::dup2(nul, fd);
        ::close(nul);
        return dup == fd;
    }
    return true;
}

}  // namespace

void init() {
    for (int fd = 0; fd <= 2; ++fd)
        if (!reopen_if_closed(fd)) std::_Exit(EXIT_FAILURE);  // no null device: nothing may run
    std::signal(SIGXFSZ, SIG_IGN);  // a write over the size limit fails with EFBIG
    std::signal(SIGPIPE, SIG_IGN);
}

uint16_t open_read(const std::string& path, Handle& h, Links links) {
    // Looked at before the open: a device must not even be opened (opening or
    // closing some has side effects). lstat sees a symbolic link itself.
    struct stat before;
    if ((links == Links::REFUSE ? ::lstat(path.c_str(), &before) : ::stat(path.c_str(), &before)) != 0)
        return open_failure(path, errno);
    if (!acceptable(before, links)) return IO_ACCESS_DENIED;
    // O_NONBLOCK: should the name have become a FIFO meanwhile, no wait for a
    // writer or reader. A link put in place meanwhile fails with ELOOP.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::REFUSE ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return open_failure(path, errno);
    // Checked again: the opened file must be the one looked at.
    struct stat after;
    if (::fstat(fd, &after) != 0 || !acceptable(after, links) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino) {
        ::close(fd);
        return IO_ACCESS_DENIED;
    }
    h = fd;
    return 0;
}

uint16_t create(const std::string& path, Handle& h) {
    // No O_TRUNC: a name that shares its bytes with another (a link) is
    // replaced, and only a file of our own is emptied.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // A symbolic link in the file's place: replace the link, never its target.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) == 0)
            fd = ::open(path.c_str(), flags | O_EXCL, 0644);
        else
            errno = ELOOP;
    }
    if (fd < 0) return open_failure(path, errno);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        // A hard link: the other names keep their bytes, this name gets a new file.
        ::close(fd);
        if (::unlink(path.c_str()) != 0) return open_failure(path, errno);
        fd = ::open(path.c_str(), flags | O_EXCL, 0644);
        if (fd < 0) return open_failure(path, errno);
    }
    if (uint16_t code = keep_if_regular(fd, h)) return code;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return IO_ACCESS_DENIED;
    }
    return 0;
}

uint16_t create_new(const std::string& path, Handle& h) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return errno == EEXIST ? IO_FILE_EXISTS : open_failure(path, errno);
    return keep_if_regular(fd, h);
}

uint16_t remove(const std::string& path) {
    // unlink removes a link itself, and refuses a directory.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return 0;
    return open_failure(path, errno);
}

uint16_t rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : open_failure(to, errno);
}

uint16_t read(Handle h, void* buf, size_t n, size_t& got) {
    got = 0;
    for (;;) {
        ssize_t r = ::read(h, buf, n);
        if (r >= 0) {
            got = static_cast<size_t>(r);
            return 0;
        }
        if (errno != EINTR) return IO_READ_FAILED;
    }
}

uint16_t write(Handle h, const void* buf, size_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t w = ::write(h, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno == EACCES || errno == EPERM ? IO_ACCESS_DENIED : IO_WRITE_FAILED;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

uint16_t close(Handle h) { return ::close(h) == 0 ? 0 : IO_WRITE_FAILED; }

void write_stdout(const std::string& bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = ::write(STDOUT_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // diagnostics only: nothing to do when stdout is gone
        p += w;
        n -= static_cast<size_t>(w);
    }
}

Handle stdin_handle() { return STDIN_FILENO; }

void exit_process(int status) {
    if (exit_handler) exit_handler(status);
    std::exit(status);
}

}  // namespace platform
