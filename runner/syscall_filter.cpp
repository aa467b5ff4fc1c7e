#include "syscall_filter.h"

#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

struct ContextDeleter {
    void operator()(scmp_filter_ctx ctx) const { seccomp_release(ctx); }
};
using Context = std::unique_ptr<void, ContextDeleter>;

// The compiled filter, read back from the file libseccomp writes it to.
std::string export_bpf(scmp_filter_ctx ctx) {
    const int fd = memfd_create("kitrun-filter", MFD_CLOEXEC);
    if (fd < 0) return "";
    std::string bpf;
    if (seccomp_export_bpf(ctx, fd) == 0 && lseek(fd, 0, SEEK_SET) == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) bpf.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return bpf;
}

// Refused as if the kernel had none of them: keyrings (a key outlives its
// run), and System V IPC and POSIX message queues, which live in the IPC
// namespace that the tests of a unit share: no run leaves anything there for
// a later one.
const char* const REFUSED[] = {"add_key", "request_key", "keyctl",
                               "shmget", "shmat", "shmdt", "shmctl",
                               "semget", "semop", "semtimedop", "semtimedop_time64", "semctl",
                               "msgget", "msgsnd", "msgrcv", "msgctl", "ipc",
                               "mq_open", "mq_unlink", "mq_timedsend", "mq_timedsend_time64", "mq_timedreceive",
                               "mq_timedreceive_time64", "mq_notify", "mq_getsetattr"};

}  // namespace

std::string syscall_filter() {
    Context ctx(seccomp_init(SCMP_ACT_ALLOW));
    if (!ctx) return "";
    // 32-bit programs on a 64-bit machine use a table of their own.
    if (seccomp_arch_native() == SCMP_ARCH_X86_64) {
        seccomp_arch_add(ctx.get(), SCMP_ARCH_X86);
        seccomp_arch_add(ctx.get(), SCMP_ARCH_X32);
    }
    for (const char* call : REFUSED)
        if (seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(ENOSYS), seccomp_syscall_resolve_name(call), 0) != 0) return "";
    return export_bpf(ctx.get());
}
