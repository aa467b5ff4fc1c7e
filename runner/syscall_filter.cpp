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

}  // namespace

std::string syscall_filter() {
    Context ctx(seccomp_init(SCMP_ACT_ALLOW));
    if (!ctx) return "";
    // 32-bit programs on a 64-bit machine use a table of their own.
    if (seccomp_arch_native() == SCMP_ARCH_X86_64) {
        seccomp_arch_add(ctx.get(), SCMP_ARCH_X86);
        seccomp_arch_add(ctx.get(), SCMP_ARCH_X32);
    }
    // Refused as if the kernel had no keyrings.
    for (const char* call : {"add_key", "request_key", "keyctl"})
        if (seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(ENOSYS), seccomp_syscall_resolve_name(call), 0) != 0) return "";
    // System V IPC and POSIX message queues live in the IPC namespace, which
    // the tests of a unit share: refused as if the kernel had none, so no
    // test can leave anything there for the next.
    for (const char* call : {"shmget", "shmat", "shmdt", "shmctl", "semget", "semop", "semtimedop", "semctl", "msgget",
                             "msgsnd", "msgrcv", "msgctl", "ipc", "mq_open", "mq_unlink", "mq_timedsend",
                             "mq_timedreceive", "mq_notify", "mq_getsetattr"})
        if (seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(ENOSYS), seccomp_syscall_resolve_name(call), 0) != 0) return "";
    return export_bpf(ctx.get());
}
