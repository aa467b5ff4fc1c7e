// A child process that ends with the process that started it: for the
// programs the kit starts (kitrun, bwrap, a checker, a program run without
// the sandbox), which must not go on running, writing outputs and holding
// slots after their parent was killed (kill -9, the OOM killer).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

// Called in the child between fork and exec, after any change of its
// uid or gid (which clears the setting); parent: getpid() of the parent,
// taken before the fork. False when the parent is already gone: it died
// before the setting took effect, and the child must end at once.
// Async-signal-safe.
inline bool die_with_parent(pid_t parent) {
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
}
