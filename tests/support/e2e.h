// End-to-end test support: a fresh temporary directory per test, the files of
// a contest in it, and a run of a real program there with its standard
// output, standard error and exit status captured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// Turns every "\n" into "\r\n": expected files are written readably in tests.
std::string crlf(std::string_view text);

// The 8 bytes of a time file holding a and b.
std::string time_file(int32_t a, int32_t b);

// The suffix of test t in file names: 1..9, then a..k.
char suffix(int t);

// Path of a program of the kit in the build's bin directory.
std::string program(const std::string& name);

// How many times slower than this machine's own speed the runs may be: the
// environment's KIT_TEST_TIME_SCALE (an emulated machine sets it), else 1.
// Time limits and tolerances of the runner's tests are scaled by it.
double time_scale();
// ms scaled by time_scale(), whole milliseconds.
int64_t scaled_ms(int64_t ms);

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    // Writes a file (creating its directories), relative to the root.
    void put(const std::string& rel, const std::string& bytes) const;
    std::string get(const std::string& rel) const;
    bool exists(const std::string& rel) const;
    void remove(const std::string& rel) const;
    void make_dir(const std::string& rel) const;

    // Runs a program with the given directory (relative to the root) as its
    // current directory and input as its standard input.
    // A sanitizer report of the program (a sanitizer build) throws, failing the test.
    Result run(const std::string& prog, const std::vector<std::string>& args, const std::string& cwd = ".",
               const std::string& input = "") const;

    // From now on the programs run as a user who owns none of the sandbox's
    // files (nobody, when the tests run as root; the test user itself
    // otherwise, for whom a file of mode 0444 is as read-only). Every
    // directory of the sandbox is opened to that user, files to read.
    // Windows has no such user: the runs stay as they are.
    void run_as_other_user();

    // When not 0, the runs may write files of at most this many bytes
    // (RLIMIT_FSIZE on POSIX), so that a write fails part-way.
    uint64_t file_size_limit = 0;

private:
    std::string root_;
    bool other_user_ = false;
};

// When KIT_E2E_RECORD names a directory, keeps there a copy of a run: its
// exit status, standard output and error, and every file of its directory
// afterwards. The runs of two builds are then compared byte for byte.
void record_run(const Sandbox& box, const std::string& cwd, const Result& r);

#ifndef _WIN32
// Processes of a uid still alive anywhere on the machine (a runner slot's: none should be left).
int processes_of(unsigned uid);
#endif

// A contest in a sandbox: the test directory "tests" with verseny.dat, and
// the contestant's directory "c" with the contestant's program.
class Contest : public Sandbox {
public:
    // One task block with the given size and 1 point per cell; the ".exe" too.
    Contest(const std::string& task, int tests, int crits);

    // Writes the four files of test t; a std::nullopt leaves that file out.
    void test(int t, std::optional<std::string> input, std::optional<std::string> reference,
              std::optional<std::string> output, std::optional<std::string> time = time_file(100, 0)) const;

    // Runs a checker in "c" with the arguments "../tests" and the task name.
    Result check(const std::string& checker) const;
    // The grade file the last run left, or std::nullopt.
    std::optional<std::string> grade_file() const;

    const std::string task;
};

// The rows of one test in a grade file: {grade, message} per criterion.
using Rows = std::vector<std::pair<int, std::string>>;

// The grade file of a single test: its rows and its time.
std::string one_test_grd(const Rows& rows, int32_t time = 100);

// The grade file of several tests: each test's rows (all of one length) and times.
std::string grd(const std::vector<Rows>& tests, const std::vector<int32_t>& times);

}  // namespace e2e
