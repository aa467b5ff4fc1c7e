// Ends every process of an unprivileged uid that no account owns (a slot's):
// those a program run without the sandbox left behind, in a session or
// process group of their own, included.
#pragma once

#include <sys/types.h>

// Forks a child that takes the uid and sends SIGKILL to every process it may
// signal, which are the uid's own; waits for it.
void kill_processes_of(uid_t uid);
