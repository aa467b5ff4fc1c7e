#include "bwrap_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include "starter.h"

namespace {

// The system directories the program sees, read-only; a link (merged /usr) stays a link.
const char* const SYSTEM_DIRS[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};
// What a program needs of /etc: the dynamic linker's cache, the alternatives' links, the time zone.
const char* const ETC_FILES[] = {"/etc/ld.so.cache", "/etc/ld.so.conf", "/etc/ld.so.conf.d", "/etc/alternatives",
                                 "/etc/localtime"};
// The devices a program may use. No terminals: bwrap's own /dev has a
// pseudo-terminal multiplexer, whose buffers no control group is charged for.
const char* const DEVICES[] = {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"};
const char* const STANDARD_LINKS[][2] = {{"/proc/self/fd", "/dev/fd"},
                                         {"/proc/self/fd/0", "/dev/stdin"},
                                         {"/proc/self/fd/1", "/dev/stdout"},
                                         {"/proc/self/fd/2", "/dev/stderr"}};

}  // namespace

std::vector<std::string> bwrap_command(const std::string& bwrap, const std::string& kitrun, const std::string& work,
                                       const char* mode, const kit::RunLimits& limits, const std::string& program,
                                       const std::vector<std::string>& args, const std::string& input_from,
                                       const std::string& input_at) {
    std::vector<std::string> a = {bwrap,
                                  "--unshare-user", "--disable-userns",
                                  "--unshare-pid", "--unshare-ipc", "--unshare-uts", "--unshare-net",
                                  "--unshare-cgroup-try",
                                  "--die-with-parent", "--new-session", "--as-pid-1",
                                  "--cap-drop", "ALL",
                                  "--seccomp", std::to_string(SECCOMP_FD),
                                  "--hostname", "kitrun"};
    for (const char* dir : SYSTEM_DIRS) {
        struct stat st;
        if (lstat(dir, &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = readlink(dir, target, sizeof target - 1);
            if (n <= 0) continue;
            a.insert(a.end(), {"--symlink", std::string(target, static_cast<size_t>(n)), dir});
        } else if (S_ISDIR(st.st_mode)) {
            a.insert(a.end(), {"--ro-bind", dir, dir});
        }
    }
    for (const char* f : ETC_FILES) a.insert(a.end(), {"--ro-bind-try", f, f});
    a.insert(a.end(), {"--proc", "/proc", "--tmpfs", "/dev"});
    for (const char* d : DEVICES) a.insert(a.end(), {"--dev-bind", d, d});
    for (const auto& link : STANDARD_LINKS) a.insert(a.end(), {"--symlink", link[0], link[1]});
    a.insert(a.end(), {"--bind", work, BOX});
    if (!input_from.empty()) a.insert(a.end(), {"--ro-bind", input_from, input_at});
    a.insert(a.end(), {
                       "--ro-bind", kitrun, STARTER,
                       // Nothing but the working directory is writable: not the root, not /dev.
                       "--remount-ro", "/", "--remount-ro", "/dev",
                       "--chdir", BOX,
                       "--clearenv",
                       "--setenv", "PATH", "/usr/local/bin:/usr/bin:/bin",
                       "--setenv", "HOME", BOX,
                       "--setenv", "TMPDIR", BOX,
                       "--setenv", "LANG", "C.UTF-8",
                       "--", STARTER});
    for (const std::string& s : starter::arguments(mode, REPORT_FD, GO_FD, limits, program, args)) a.push_back(s);
    return a;
}
