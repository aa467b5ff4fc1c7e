// kitrun's cost per test above running the same program directly, on a tmpfs
// (/dev/shm): a program that exits at once (/usr/bin/true) and one that
// reads a 10 MB input (md5sum). BM_Kitrun runs kitrun on a task of 20 tests
// (its start-up and sandbox probe shared by the 20); BM_Direct runs the
// program 20 times with the test input as standard input and standard output
// to a file, as plainly as possible. The difference of their per_test_ms
// counters is the runner's cost per test. Needs root, as kitrun does.
#ifndef _WIN32

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int TESTS = 20;
const char* const PROGRAMS[] = {"/usr/bin/true", "/usr/bin/md5sum"};
const int64_t INPUT_BYTES[] = {0, 10 * 1000 * 1000};

// A contest on /dev/shm: task alpha of 20 tests, each input of the given size.
struct ShmContest {
    std::string root;
    ShmContest(const std::string& program, int64_t input_bytes) {
        char dir[] = "/dev/shm/kitrun-bench.XXXXXX";
        root = mkdtemp(dir);
        fs::create_directories(root + "/tests");
        fs::create_directories(root + "/c");
        std::string points;
        for (int t = 1; t <= TESTS; ++t) points += "1 ";
        std::ofstream(root + "/tests/verseny.dat") << "1\nalpha\n1.0\n" << TESTS << "\n1\n" << points << "\n";
        const std::string input(static_cast<size_t>(input_bytes), 'x');
        for (int t = 1; t <= TESTS; ++t) std::ofstream(root + "/tests/alpha.be" + e2e::suffix(t)) << input;
        fs::copy_file(program, root + "/c/alpha.exe");
    }
    ~ShmContest() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

double now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int spawn_wait(const std::vector<std::string>& args, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return status;
}

void per_test(benchmark::State& state, double total_ms) {
    state.counters["per_test_ms"] = benchmark::Counter(total_ms / (static_cast<double>(state.iterations()) * TESTS));
}

void BM_Kitrun(benchmark::State& state) {
    if (geteuid() != 0) return state.SkipWithError("kitrun needs root");
    const ShmContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    double total = 0;
    for (auto _ : state) {
        const double start = now_ms();
        const int status = spawn_wait({e2e::program("kitrun"), "--slot", "50", contest.root + "/tests",
                                       contest.root + "/c", "alpha"},
                                      "/dev/null", contest.root + "/kitrun.out");
        total += now_ms() - start;
        if (status != 0) return state.SkipWithError("kitrun failed");
    }
    per_test(state, total);
}

void BM_Direct(benchmark::State& state) {
    const ShmContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    double total = 0;
    for (auto _ : state) {
        const double start = now_ms();
        for (int t = 1; t <= TESTS; ++t)
            spawn_wait({contest.root + "/c/alpha.exe"}, contest.root + "/tests/alpha.be" + e2e::suffix(t),
                       contest.root + "/c/alpha.ki" + e2e::suffix(t));
        total += now_ms() - start;
    }
    per_test(state, total);
}

// Argument 0: exits at once; 1: reads 10 MB.
BENCHMARK(BM_Kitrun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

#endif
