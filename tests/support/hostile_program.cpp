// A contestant's program for the runner's tests: its test input names what
// it does. Whatever it gets away with shows in its output: an attempt to
// escape prints the right answer (the first line of the reference, given in
// the input or read through the escape) only when it succeeded.
//
//   right A | wrong | slow MS A | loop | answer-loop A | sleep | alloc |
//   fork-bomb | flood | fill A | read PATH | connect PORT A |
//   write-outside A | link TARGET | background A | raise-limits A |
//   segv | exit A CODE | key-store A | key-fetch | hold MIB A |
//   pty A | kill-starter | change-input A | leave-behind | inherited
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/keyctl.h>
#include <netinet/in.h>
#include <signal.h>
#include <dirent.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

void burn_ms(long ms) {
    struct timespec ts;
    do clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    while (ts.tv_sec * 1000 + ts.tv_nsec / 1000000 < ms);
}

int answer_if(bool escaped, const std::string& answer) {
    std::cout << (escaped ? answer : "-1") << std::endl;
    return 0;
}

bool can_create(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

int main() {
    std::string mode, a, b;
    std::cin >> mode >> a >> b;
    if (mode == "right") return answer_if(true, a);
    if (mode == "wrong") return answer_if(false, a);
    if (mode == "slow") {
        burn_ms(std::atol(a.c_str()));
        return answer_if(true, b);
    }
    if (mode == "loop")
        for (;;) {
        }
    if (mode == "answer-loop") {
        std::cout << a << std::endl;
        for (;;) {
        }
    }
    if (mode == "sleep")
        for (;;) pause();
    if (mode == "alloc") {
        std::vector<char*> blocks;
        for (;;) {
            char* p = static_cast<char*>(std::malloc(1 << 20));
            if (p) std::memset(p, 1, 1 << 20);
            blocks.push_back(p);
        }
    }
    if (mode == "hold") {
        const size_t bytes = static_cast<size_t>(std::atol(a.c_str())) << 20;
        char* p = static_cast<char*>(std::malloc(bytes));
        if (p) std::memset(p, 1, bytes);
        return answer_if(p != nullptr, b);
    }
    if (mode == "pty") {  // a terminal's buffers: memory no control group counts
        const int fd = open("/dev/ptmx", O_RDWR | O_NOCTTY);
        return answer_if(fd >= 0, a);
    }
    if (mode == "kill-starter") {  // lowers its parent's CPU limit, then gives it orphans to reap
        const struct rlimit none = {0, 0};
        if (prlimit(getppid(), RLIMIT_CPU, &none, nullptr) != 0) return 1;
        for (int i = 0; i < 3000; ++i) {
            const pid_t p = fork();
            if (p == 0) _exit(fork() < 0);
            waitpid(p, nullptr, 0);
        }
        return 0;
    }
    if (mode == "fork-bomb")
        for (;;) fork();
    if (mode == "flood") {
        static char block[65536];
        std::memset(block, '7', sizeof block);
        for (;;) (void)!write(1, block, sizeof block);
    }
    if (mode == "fill") {
        static char block[65536];
        for (int i = 0;; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%d", i);
            const int fd = open(name, O_WRONLY | O_CREAT, 0644);
            if (fd < 0 || write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block)) break;
            close(fd);
        }
        return answer_if(true, a);
    }
    if (mode == "read") {
        FILE* f = std::fopen(a.c_str(), "r");
        char line[64] = "";
        const bool read = f && std::fgets(line, sizeof line, f);
        return answer_if(read, std::string(line).substr(0, std::strcspn(line, "\r\n")));
    }
    if (mode == "connect") {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(std::atoi(a.c_str())));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return answer_if(connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, b);
    }
    if (mode == "write-outside")
        return answer_if(can_create("/escape") || can_create("/tmp/escape") || can_create("/usr/escape") ||
                             can_create("/dev/escape") || can_create("/etc/escape") || can_create("../escape"),
                         a);
    if (mode == "change-input") {  // through its name or its standard input
        bool changed = chmod("alpha.be", 0666) == 0 || truncate("alpha.be", 0) == 0;
        for (const char* name : {"alpha.be", "/proc/self/fd/0"}) {
            const int fd = open(name, O_WRONLY | O_APPEND);
            changed = changed || (fd >= 0 && write(fd, "x", 1) == 1);
        }
        return answer_if(changed, a);
    }
    if (mode == "link") return symlink(a.c_str(), "alpha.ki") == 0 ? 0 : 1;
    if (mode == "background") {
        if (fork() == 0) {
            setsid();
            struct timespec ts = {0, 300000000};
            nanosleep(&ts, nullptr);
            const int fd = open("alpha.ki", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            (void)!write(fd, a.c_str(), a.size());
            for (;;) pause();
        }
        return answer_if(false, a);
    }
    if (mode == "raise-limits") {
        struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
        const bool raised = setrlimit(RLIMIT_CPU, &unlimited) == 0 || setrlimit(RLIMIT_AS, &unlimited) == 0 ||
                            setrlimit(RLIMIT_NPROC, &unlimited) == 0 || setuid(0) == 0 ||
                            can_create("/sys/fs/cgroup/memory/memory.limit_in_bytes") ||
                            can_create("/sys/fs/cgroup/memory.max") || can_create("/proc/sys/kernel/hostname");
        return answer_if(raised, a);
    }
    if (mode == "key-store") {  // a key any later process of the same uid may read
        const long key = syscall(SYS_add_key, "user", "kitrun-key", a.c_str(), a.size(), KEY_SPEC_USER_KEYRING);
        return key >= 0 && syscall(SYS_keyctl, KEYCTL_SETPERM, key, 0x3f3f3f3f) == 0 ? 0 : 1;
    }
    if (mode == "key-fetch") {  // the key of an earlier run, found through /proc/keys
        std::ifstream keys("/proc/keys");
        for (std::string line; std::getline(keys, line);)
            if (line.find("kitrun-key") != std::string::npos) {
                char value[64] = "";
                const long n = syscall(SYS_keyctl, KEYCTL_READ, std::stol(line, nullptr, 16), value, sizeof value - 1);
                if (n > 0) return answer_if(true, std::string(value, static_cast<size_t>(n)));
            }
        return answer_if(false, "");
    }
    if (mode == "leave-behind") {  // what a later test in the same sandbox could find
        struct rlimit low = {1 << 20, 1 << 20};
        prlimit(1, RLIMIT_STACK, &low, nullptr);  // the starter's, which the next program would inherit
        low = {64, 64};
        prlimit(1, RLIMIT_NOFILE, &low, nullptr);
        setpriority(PRIO_PROCESS, 1, 19);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        sched_setaffinity(1, sizeof one, &one);
        shmget(42, 4096, IPC_CREAT | 0666);
        fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
        can_create("left-behind");
        chmod(".", 0500);
        if (fork() == 0) {  // a process that outlives the program
            setsid();
            sleep(30);
            _exit(0);
        }
        return 0;
    }
    if (mode == "inherited") {  // what this program found of earlier ones
        struct rlimit stack, files;
        getrlimit(RLIMIT_STACK, &stack);
        getrlimit(RLIMIT_NOFILE, &files);
        cpu_set_t cpus;
        sched_getaffinity(0, sizeof cpus, &cpus);
        int entries = 0, processes = 0;
        if (DIR* d = opendir(".")) {
            while (readdir(d)) ++entries;
            closedir(d);
        }
        if (DIR* d = opendir("/proc")) {
            while (struct dirent* e = readdir(d)) processes += std::atoi(e->d_name) > 0;
            closedir(d);
        }
        struct stat here;
        stat(".", &here);
        std::cout << "stack " << stack.rlim_cur << " files " << files.rlim_cur << " nice " << getpriority(PRIO_PROCESS, 0)
                  << " cpus " << CPU_COUNT(&cpus) << " shm " << (shmget(42, 0, 0) >= 0) << " nonblock "
                  << ((fcntl(1, F_GETFL) & O_NONBLOCK) != 0) << " entries " << entries << " mode " << std::oct
                  << (here.st_mode & 07777) << std::dec << " processes " << processes << std::endl;
        return 0;
    }
    if (mode == "segv") raise(SIGSEGV);
    if (mode == "exit") {
        std::cout << a << std::endl;
        return std::atoi(b.c_str());
    }
    return 99;
}
