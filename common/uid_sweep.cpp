#include "uid_sweep.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

void kill_processes_of(uid_t uid) {
    const pid_t child = fork();
    if (child == 0) {
        // kill(-1) never signals the caller itself; a few rounds catch processes that were forking.
        if (setresuid(uid, uid, uid) == 0)
            for (int i = 0; i < 3 && kill(-1, SIGKILL) == 0; ++i) {
            }
        _exit(0);
    }
    if (child > 0)
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
}
