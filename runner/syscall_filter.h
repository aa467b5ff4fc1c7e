// The system calls a contestant's program may not make, as the compiled
// seccomp filter bwrap loads (--seccomp): the kernel's keyrings, which
// outlive a run and are shared by every run of a slot's uid, so one run
// could leave there what a later run reads.
#pragma once

#include <string>

// The filter's instructions (struct sock_filter, in the machine's byte
// order), compiled by libseccomp for the machine's own system call table and,
// on x86-64, the 32-bit ones; empty when it cannot be made.
std::string syscall_filter();
