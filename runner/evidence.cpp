/*
 * Turns the evidence of one run into a verdict by testing causes in a fixed order, where the first
 * one that holds wins. The order is: sandbox failure, memory kills, the limit the runner stopped
 * at, CPU time past the limit, output past its limit, a failed start, a lost starter, and last the
 * wait status.
 */
#include "evidence.h"

#include <sys/wait.h>

#include <cstring>

Verdict judge(const Evidence& e, const kit::RunLimits& limits) {
    using namespace outcome;
    if (!e.sandbox_problem.empty()) return {SANDBOX_FAILURE, e.sandbox_problem};
    if (e.oom_kills > 0) return {MEMORY_LIMIT, "killed at the memory limit"};
    if (e.files_fill_memory) return {MEMORY_LIMIT, "the program and its input alone fill the memory limit"};
    switch (e.stopped_for) {
        case TIME_LIMIT: return {TIME_LIMIT, "stopped at the CPU time limit"};
        case WALL_LIMIT: return {WALL_LIMIT, "stopped at the wall time limit"};
        case OUTPUT_LIMIT: return {OUTPUT_LIMIT, "stopped at the output limit"};
        default: break;
    }
    // This compares whole milliseconds rounded down, so a run of 1000.9 ms against a 1000 ms limit
    // gets cpu_ms 1000 and passes; it comes after stopped_for so that a run the runner stopped
    // keeps that reason.
    if (cpu_ms(e) > limits.cpu_ms) return {TIME_LIMIT, "ended above the CPU time limit"};
    if (e.output_over) return {OUTPUT_LIMIT, "output above the output limit"};
    if (e.dir_full) return {OUTPUT_LIMIT, "the working directory filled up"};
    if (e.exec_errno) return {RUNTIME_ERROR, std::string("cannot be started: ") + std::strerror(*e.exec_errno)};
    if (e.starter_lost)  // it has the program's uid: the program can end it (say, by lowering its CPU limit)
        return {RUNTIME_ERROR, "the sandbox's starter ended before the program, which may have ended it"};
    if (!e.wait_status) return {SANDBOX_FAILURE, "the sandbox reported no end of the program"};
    const int s = *e.wait_status;
    if (WIFSIGNALED(s)) {
        // These two signals come from resource limits, so they map to limit outcomes instead of a
        // runtime error.
        if (WTERMSIG(s) == SIGXFSZ) return {OUTPUT_LIMIT, "killed at the file size limit (SIGXFSZ)"};
        if (WTERMSIG(s) == SIGXCPU) return {TIME_LIMIT, "killed at the CPU time limit (SIGXCPU)"};
        const char* name = sigabbrev_np(WTERMSIG(s));
        return {RUNTIME_ERROR, "killed by signal " + std::to_string(WTERMSIG(s)) + (name ? std::string(" (SIG") + name + ")" : "")};
    }
    if (WIFEXITED(s) && WEXITSTATUS(s) != 0)
        return {RUNTIME_ERROR, "exit status " + std::to_string(WEXITSTATUS(s))};
    return {OK, "ended normally"};
}
