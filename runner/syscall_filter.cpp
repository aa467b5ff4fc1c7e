#include "syscall_filter.h"

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

#include <cstddef>
#include <vector>

namespace {

using Program = std::vector<sock_filter>;

constexpr sock_filter load(uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
constexpr sock_filter allow() { return BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW); }

// The calls of one system call table: each refused as if the kernel had no
// keyrings (ENOSYS), the rest allowed. The call's number is loaded first;
// mask clears the flag bits of an ABI that shares the table (x32).
Program refuse(std::vector<uint32_t> calls, uint32_t mask) {
    Program p = {load(offsetof(seccomp_data, nr))};
    if (mask != ~0U) p.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, mask));
    for (uint32_t nr : calls) {
        p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1));
        p.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    }
    p.push_back(allow());
    return p;
}

// For the ABI arch, its table; the architecture is in the accumulator.
void add_abi(Program& p, uint32_t arch, const Program& table) {
    p.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 0, static_cast<uint8_t>(table.size())));
    p.insert(p.end(), table.begin(), table.end());
}

}  // namespace

std::string syscall_filter() {
    Program p = {load(offsetof(seccomp_data, arch))};
#if defined(__x86_64__)
    add_abi(p, AUDIT_ARCH_X86_64, refuse({SYS_add_key, SYS_request_key, SYS_keyctl}, ~0x40000000U));
    add_abi(p, AUDIT_ARCH_I386, refuse({286, 287, 288}, ~0U));  // 32-bit programs: add_key, request_key, keyctl
#elif defined(__aarch64__)
    add_abi(p, AUDIT_ARCH_AARCH64, refuse({SYS_add_key, SYS_request_key, SYS_keyctl}, ~0U));
#else
    return "";
#endif
    p.push_back(allow());
    return std::string(reinterpret_cast<const char*>(p.data()), p.size() * sizeof(sock_filter));
}
