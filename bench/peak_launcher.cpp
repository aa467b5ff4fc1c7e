// Runs a program and writes its peak resident memory in KiB on standard
// output; exits with the program's exit status (125 when it could not run).
// The program's own standard output goes to /dev/null.
//
// On Linux a process keeps, across exec, the memory mark of the process it
// was forked from; this launcher is small and static, so the mark it hands on
// is negligible and ru_maxrss is the measured program's own.
// Usage: peak_launcher <program> [arguments...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 125;
    const pid_t pid = fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[1], argv + 1);
        _exit(125);
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
