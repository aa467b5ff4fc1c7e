#include "input_bind.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool bind_open_file(int fd, const std::string& at, bool executable) {
    struct stat in, there;
    if (fstat(fd, &in) != 0 || !S_ISREG(in.st_mode) || (in.st_mode & S_IROTH) == 0) return false;
    // Bound by its name: the descriptor was opened before kitrun's mount
    // namespace was made, and a mount of another namespace is no bind source.
    char name[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
    if (n <= 0) return false;
    name[n] = '\0';
    if (mount(name, at.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // Read-only, and the very file that was opened (a name may lead elsewhere by now).
    const unsigned long read_only =
        MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | (executable ? 0 : MS_NOEXEC);
    if (mount(nullptr, at.c_str(), nullptr, read_only, nullptr) != 0 || stat(at.c_str(), &there) != 0 ||
        !same_file(in, there)) {
        umount2(at.c_str(), MNT_DETACH);
        return false;
    }
    return true;
}

bool InputBind::bind(int input, const std::string& at) {
    if (!bind_open_file(input, at, false)) return false;
    at_ = at;
    return true;
}

InputBind::~InputBind() {
    if (!at_.empty()) umount2(at_.c_str(), MNT_DETACH);
}

Fd InputBind::open_for_reading() const {
    Fd in(open(at_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!in || fstat(in.get(), &st) != 0) throw files::Error{at_ + ": cannot be opened"};
    // Into the page cache now, charged to kitrun's group rather than the run's.
    readahead(in.get(), 0, static_cast<size_t>(st.st_size));
    return in;
}
