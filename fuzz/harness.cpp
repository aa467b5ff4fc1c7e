/*
 * Prepares a fuzz target's process: init enters a scratch directory removed at exit, silences
 * standard output and turns the library's exit into a ProcessEnded throw that run catches, while
 * put writes scratch files and reset_library restores start-up state between inputs.
 */
#include "harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "iostatus.h"
#include "platform.h"
#include "results.h"

namespace fuzz {

namespace {

std::string scratch;

void end_run(int status) { throw ProcessEnded{status}; }

void remove_scratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

}  // namespace

void init() {
    platform::init();
    platform::exit_handler = end_run;
    // /dev/shm is used when writable, else /tmp.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // mkdtemp fills in the six X characters in place, so dir must be a writable buffer.
    std::string dir = std::string(base) + "/kit-fuzz-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) fail("scratch directory");
    scratch = dir;
    std::atexit(remove_scratch);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) fail("standard output to /dev/null");
    close(null);
}

void put(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) fail("cannot write a scratch file");
}

void reset_library() {
    io_result();
    TASK = TaskRecord{};
    ATC = 0;
    TCASE = 0;
}

}  // namespace fuzz
