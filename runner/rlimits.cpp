#include "rlimits.h"

#include <sys/resource.h>

namespace {

bool set(int resource, rlim_t soft, rlim_t hard) {
    const struct rlimit rl = {soft, hard};
    return setrlimit(resource, &rl) == 0;
}

}  // namespace

bool apply_rlimits(const kit::RunLimits& limits, bool sandboxed) {
    // CPU seconds: a second above the limit, then SIGXCPU; SIGKILL a second later.
    const rlim_t cpu_s = static_cast<rlim_t>(limits.cpu_ms / 1000 + 2);
    const rlim_t memory = limits.memory_bytes();
    const rlim_t address_space = sandboxed ? 2 * memory + (64 << 20) : memory;
    const rlim_t biggest_file = (limits.output_bytes() > limits.disk_bytes() ? limits.output_bytes()
                                                                             : limits.disk_bytes()) + 1;
    return set(RLIMIT_CPU, cpu_s, cpu_s + 1) && set(RLIMIT_AS, address_space, address_space) &&
           set(RLIMIT_STACK, memory, memory) && set(RLIMIT_FSIZE, biggest_file, biggest_file) &&
           set(RLIMIT_CORE, 0, 0) &&
           // Counted per uid, and every slot has its own: the sandbox's processes and the program's.
           (!sandboxed || set(RLIMIT_NPROC, static_cast<rlim_t>(limits.processes + SANDBOX_PROCESSES),
                              static_cast<rlim_t>(limits.processes + SANDBOX_PROCESSES)));
}
