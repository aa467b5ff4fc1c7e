// kitrun's cost per test above running the same program directly, on a tmpfs
// (/dev/shm): a program that exits at once (/usr/bin/true) and one that
// reads a 10 MB input (md5sum). BM_Kitrun runs kitrun on a task of 20 tests
// (its start-up and sandbox probe shared by the 20); BM_Direct runs the
// program 20 times with the test input as standard input and standard output
// to a file, as plainly as possible. The difference of their per_test_ms
// counters is the runner's cost per test. BM_BareBwrap is the sandbox's own
// floor. Needs root, as kitrun does.
#ifndef _WIN32

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "bwrap_command.h"
#include "e2e.h"
#include "starter.h"

namespace {

constexpr int TESTS = 20;
const char* const PROGRAMS[] = {"/usr/bin/true", "/usr/bin/md5sum"};
const int64_t INPUT_BYTES[] = {0, 10 * 1000 * 1000};

// Task alpha of 20 tests, each input of the given size, the program its ".exe".
struct RunnerContest : e2e::Contest {
    RunnerContest(const std::string& program, int64_t input_bytes) : e2e::Contest("alpha", TESTS, 1) {
        const std::string input(static_cast<size_t>(input_bytes), 'x');
        for (int t = 1; t <= TESTS; ++t) test(t, input, std::nullopt, std::nullopt, std::nullopt);
        std::filesystem::copy_file(program, path("c/alpha.exe"), std::filesystem::copy_options::overwrite_existing);
    }
};

void per_test(benchmark::State& state, double total_seconds) {
    state.counters["per_test_ms"] =
        benchmark::Counter(total_seconds * 1000 / (static_cast<double>(state.iterations()) * TESTS));
}

void BM_Kitrun(benchmark::State& state) {
    if (geteuid() != 0) return state.SkipWithError("kitrun needs root");
    const RunnerContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    double total = 0;
    for (auto _ : state) {
        const bench::Run r = bench::run({e2e::program("kitrun"), "--slot", "50", contest.path("tests"), contest.path("c"),
                                         "alpha"},
                                        contest.root(), "/dev/null", contest.path("kitrun.out"));
        total += r.wall;
        if (r.status != 0) return state.SkipWithError("kitrun failed");
    }
    per_test(state, total);
}

void BM_Direct(benchmark::State& state) {
    const RunnerContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    double total = 0;
    for (auto _ : state)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string s(1, e2e::suffix(t));
            total += bench::run({contest.path("c/alpha.exe")}, contest.path("c"), contest.path("tests/alpha.be" + s),
                                contest.path("c/alpha.ki" + s))
                         .wall;
        }
    per_test(state, total);
}

// The floor of a sandboxed run: bwrap with the runner's namespaces and mounts
// (bwrap_command's, without the system call filter, the control group and the
// starter) running the program in the contestant's directory, 20 times.
void BM_BareBwrap(benchmark::State& state) {
    if (geteuid() != 0) return state.SkipWithError("as root, like kitrun");
    const RunnerContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    std::vector<std::string> argv = bwrap_command("/usr/bin/bwrap", "/usr/bin/true", contest.path("c"), starter::START,
                                                  kit::RunLimits{}, "");
    argv.erase(std::find(argv.begin(), argv.end(), "--"), argv.end());
    argv.erase(std::find(argv.begin(), argv.end(), "--seccomp"), std::find(argv.begin(), argv.end(), "--seccomp") + 2);
    argv.insert(argv.end(), {"--", std::string(BOX) + "/alpha.exe"});
    double total = 0;
    for (auto _ : state)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string s(1, e2e::suffix(t));
            const bench::Run r = bench::run(argv, contest.path("c"), contest.path("tests/alpha.be" + s),
                                            contest.path("c/alpha.ki" + s));
            if (r.status != 0) return state.SkipWithError("bwrap failed");
            total += r.wall;
        }
    per_test(state, total);
}

// Argument 0: exits at once; 1: reads 10 MB.
BENCHMARK(BM_Kitrun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBwrap)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

#endif
