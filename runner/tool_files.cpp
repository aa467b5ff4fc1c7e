// The files of a tool's run in its working directory, before and after it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "runner.h"
#include "sysfile.h"

namespace workspace {

namespace {

// The page size used to round each input file's size up, so 5000 bytes counts as 8192.
constexpr uint64_t PAGE = 4096;

// The open regular file of this name in the directory dir_fd, never through a link; none for anything else.
Fd open_left(int dir_fd, const std::string& name) {
    // O_NOFOLLOW refuses a symbolic link left in the file's place, and O_NONBLOCK keeps the open
    // of a FIFO from waiting for a writer. fstat then drops anything that is not a regular file.
    Fd f(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (f && (fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))) f.reset();
    return f;
}

// Copies each regular file the tool left in its feedback directory into job.feedback_dir, each one
// capped at the output limit, up to TOOL_MAX_FEEDBACK_FILES files. Names past the cap and
// non-regular entries are neither copied nor recorded.
void take_feedback(int work_fd, const ToolJob& job, const kit::RunLimits& limits, Run& run) {
    const int dir_fd = openat(work_fd, kit::TOOL_FEEDBACK_DIR, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A missing feedback directory, or a link in its place, gives no feedback.
    if (dir_fd < 0) return;
    DIR* dir = fdopendir(dir_fd);
    if (!dir) {
        // fdopendir failed, so dir_fd is still open here. On success, closedir closes it.
        close(dir_fd);
        return;
    }
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // The cap uses continue, so the rest of the directory is read but nothing more is taken.
        if (name == "." || name == ".." || run.tool.feedback.size() >= kit::TOOL_MAX_FEEDBACK_FILES) continue;
        const Fd f = open_left(dirfd(dir), name);
        if (!f) continue;
        files::copy_to(f.get(), job.feedback_dir + "/" + name, 0644, limits.output_bytes());
        run.tool.feedback.push_back(name);
    }
    closedir(dir);
}

}  // namespace

// Copies each --in file into the working directory: mode 0555 for the file named by argv[0], 0444
// for the others. Returns their sizes rounded up to pages, so files of 1 and 4097 bytes give 4096
// + 8192 = 12288.
uint64_t stock_tool(const std::string& work, const ToolJob& job, std::optional<unsigned> owner) {
    uint64_t memory = 0;
    for (const auto& [name, fd] : job.files_in) {
        struct stat st;
        if (fstat(fd, &st) != 0) throw files::Error{name + ": cannot be read: " + sysfile::error_text()};
        lseek(fd, 0, SEEK_SET);
        files::copy_to(fd, work + "/" + name, name == job.argv.front() ? 0555 : 0444, UINT64_MAX);
        memory += (static_cast<uint64_t>(st.st_size) + PAGE - 1) / PAGE * PAGE;
    }
    if (!job.feedback_dir.empty()) {
        const std::string dir = work + "/" + kit::TOOL_FEEDBACK_DIR;
        // The feedback directory is made before the run and, when owner is given, handed to that
        // uid so the tool can write in it.
        if (mkdir(dir.c_str(), 0700) != 0 || (owner && chown(dir.c_str(), *owner, *owner) != 0))
            throw files::Error{dir + ": cannot be made: " + sysfile::error_text()};
    }
    return memory;
}

// A relative program name is one of the --in files, so it is found under box. For example, "cc"
// with box "/box" gives "/box/cc".
std::string tool_program(const ToolJob& job, const std::string& box) {
    const std::string& p = job.argv.front();
    return p.front() == '/' ? p : box + "/" + p;
}

void take_tool_files(const std::string& work, const ToolJob& job, const kit::RunLimits& limits, int stdout_file,
                     Run& run) {
    struct stat st;
    if (fstat(stdout_file, &st) == 0) {
        // Only the first TOOL_KEEP_BYTES of standard output are kept. stdout_cut marks a longer
        // file, and output_bytes keeps the full size for the limit check.
        std::string head(kit::TOOL_KEEP_BYTES, '\0');
        const ssize_t n = pread(stdout_file, head.data(), head.size(), 0);
        // A failed or empty pread leaves the head empty.
        head.resize(n > 0 ? static_cast<size_t>(n) : 0);
        run.tool.stdout_head = head;
        run.tool.stdout_cut = static_cast<uint64_t>(st.st_size) > head.size();
        run.output_bytes = static_cast<uint64_t>(st.st_size);
        if (run.output_bytes > limits.output_bytes()) run.evidence.output_over = true;
    }
    const Fd work_fd(open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!work_fd) throw files::Error{work + ": cannot be opened: " + sysfile::error_text()};
    for (const kit::ToolFile& out : job.files_out) {
        // An --out file that is absent, a link or not a regular file is listed as missing, not
        // treated as an error.
        const Fd f = open_left(work_fd.get(), out.name);
        if (!f) {
            run.tool.missing.push_back(out.name);
            continue;
        }
        files::copy_to(f.get(), out.path, 0644, limits.output_bytes());
        run.tool.taken.push_back(out.name);
    }
    if (!job.feedback_dir.empty()) take_feedback(work_fd.get(), job, limits, run);
}

}  // namespace workspace
