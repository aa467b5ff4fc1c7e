/*
 * Fills a run's working directory with copies of its program and input, and afterwards picks the
 * run's output: the output file the program wrote, when it is a regular file, or otherwise the
 * standard output kept in stdout_file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "runner.h"
#include "test_files.h"

namespace workspace {

void stock_program(const std::string& work, const RunFiles& f) {
    lseek(f.program, 0, SEEK_SET);
    files::copy_to(f.program, work + "/" + kit::program_file(f.task), 0755, UINT64_MAX);
}

Fd stock(const std::string& work, const RunFiles& f) {
    const std::string input = work + "/" + kit::work_input(f.task);
    lseek(f.input, 0, SEEK_SET);
    files::copy_to(f.input, input, 0644, UINT64_MAX);
    stock_program(work, f);
    // O_NOFOLLOW makes the open fail if the input path has become a symbolic link.
    Fd in(open(input.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in) throw files::Error{input + ": cannot be opened"};
    return in;
}

void take_output(const std::string& work, const std::string& task, int stdout_file, const kit::RunLimits& limits, Run& run) {
    const std::string path = work + "/" + kit::work_output(task);
    struct stat st;
    // lstat does not follow links, so a link or directory at the output path leaves run.output
    // empty and is cleared below.
    if (lstat(path.c_str(), &st) != 0) {
        run.output = Fd(dup(stdout_file));
        run.output_from = "stdout";
    } else if (S_ISREG(st.st_mode)) {
        run.output = Fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        run.output_from = "file";
    }
    // This also catches a failed dup or open, so a run never keeps an output descriptor whose file
    // type is unchecked.
    if (!run.output || fstat(run.output.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        run.output.reset();
        run.output_from.clear();
        return;
    }
    lseek(run.output.get(), 0, SEEK_SET);
    run.output_bytes = static_cast<uint64_t>(st.st_size);
    // For example, with a 100-byte limit a 101-byte file marks output_over, while one of exactly
    // 100 bytes does not.
    if (run.output_bytes > limits.output_bytes()) run.evidence.output_over = true;
}

}  // namespace workspace
