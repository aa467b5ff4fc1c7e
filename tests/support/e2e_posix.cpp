/*
 * POSIX side of the sandbox's runs. Sandbox::run forks a child that reads its standard input from
 * a file under ".run" in the sandbox and writes its output and error to files there. The parent
 * waits for the child, reads those files back, rejects sanitizer reports and records the run.
 * processes_of counts a user's processes through /proc.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "e2e.h"

namespace e2e {

Result Sandbox::run(const std::string& prog, const std::vector<std::string>& args, const std::string& cwd,
                    const std::string& input) const {
    // The input is written first, which also creates ".run" for the output files.
    put(".run/in", input);
    const std::string out = path(".run/out"), err = path(".run/err"), in = path(".run/in");
    const std::string dir = path(cwd);
    std::vector<std::string> command = {prog};
    if (other_user_ && geteuid() == 0) {
        // nobody may not reach the build directory: a copy of the program in
        // the sandbox runs instead.
        const std::string copy = path(".run/" + std::filesystem::path(prog).filename().string());
        std::filesystem::copy_file(prog, copy, std::filesystem::copy_options::overwrite_existing);
        // The copy is opened to everyone so the other user can read and execute it.
        std::filesystem::permissions(copy, std::filesystem::perms::all);
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", copy};
    }
    command.insert(command.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        int fin = open(in.c_str(), O_RDONLY);
        int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 250 marks a failed open or chdir, 252 a failed file size limit, and 251 below a
        // failed exec.
        if (fin < 0 || fout < 0 || ferr < 0 || chdir(dir.c_str()) != 0) _exit(250);
        if (file_size_limit != 0) {
            struct rlimit rl = {file_size_limit, file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(252);
        }
        // A sanitizer build's report ends the program with a status of its own.
        setenv("ASAN_OPTIONS", "exitcode=86:abort_on_error=0", 0);
        // The last argument 0 keeps any setting already in the environment.
        setenv("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:exitcode=86", 0);
        alarm(120);  // a program that hangs ends with SIGALRM instead of stalling the suite
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does no PATH search, so command[0] must be a path.
        execv(argv[0], argv.data());
        _exit(251);
    }
    Result r;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid)
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = get(".run/out");
    r.err = get(".run/err");
    // Status 86 is the exitcode set above, so a program that exits with 86 on its own also throws.
    if (r.status == 86 || r.err.find("Sanitizer") != std::string::npos ||
        r.err.find("runtime error:") != std::string::npos)
        throw std::runtime_error("sanitizer report from " + prog + ":\n" + r.err);
    // Only runs that pass the sanitizer check are recorded.
    record_run(*this, cwd, r);
    return r;
}

int processes_of(unsigned uid) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        // Only the all-digit names under /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        struct stat st;
        // A process that ends during the scan fails stat and is not counted.
        if (stat(e.path().c_str(), &st) == 0 && st.st_uid == uid) ++n;
    }
    return n;
}

}  // namespace e2e
