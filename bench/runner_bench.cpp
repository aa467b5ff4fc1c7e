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
#include <cstdlib>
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

// per_test_ms: wall time; per_test_cpu_ms: the processor time of the run
// and all it waited for (steadier than wall time on a busy machine).
void per_test(benchmark::State& state, double total_seconds, double cpu_seconds) {
    const double runs = static_cast<double>(state.iterations()) * TESTS;
    state.counters["per_test_ms"] = benchmark::Counter(total_seconds * 1000 / runs);
    state.counters["per_test_cpu_ms"] = benchmark::Counter(cpu_seconds * 1000 / runs);
}

// KIT_BENCH_KITRUN names another kitrun to measure (an earlier build).
std::string kitrun_program() {
    const char* other = std::getenv("KIT_BENCH_KITRUN");
    return other && *other ? other : e2e::program("kitrun");
}

// kitrun on all 20 tests, or on test 1 alone (one_test_ms: the unit's fixed
// cost and one test's).
void kitrun_units(benchmark::State& state, bool one_test) {
    if (geteuid() != 0) return state.SkipWithError("kitrun needs root");
    const RunnerContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    std::vector<std::string> argv{kitrun_program(), "--slot", "50", contest.path("tests"), contest.path("c"), "alpha"};
    if (one_test) argv.push_back("1");
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const bench::Run r = bench::run(argv, contest.root(), "/dev/null", contest.path("kitrun.out"));
        total += r.wall;
        cpu += r.cpu;
        if (r.status != 0) return state.SkipWithError("kitrun failed");
    }
    if (one_test)
        state.counters["one_test_ms"] = benchmark::Counter(total * 1000 / static_cast<double>(state.iterations()));
    else
        per_test(state, total, cpu);
}

void BM_Kitrun(benchmark::State& state) { kitrun_units(state, false); }
void BM_KitrunOneTest(benchmark::State& state) { kitrun_units(state, true); }

void BM_Direct(benchmark::State& state) {
    const RunnerContest contest(PROGRAMS[state.range(0)], INPUT_BYTES[state.range(0)]);
    double total = 0, cpu = 0;
    for (auto _ : state)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string s(1, e2e::suffix(t));
            const bench::Run r = bench::run({contest.path("c/alpha.exe")}, contest.path("c"),
                                            contest.path("tests/alpha.be" + s), contest.path("c/alpha.ki" + s));
            total += r.wall;
            cpu += r.cpu;
        }
    per_test(state, total, cpu);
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
    double total = 0, cpu = 0;
    for (auto _ : state)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string s(1, e2e::suffix(t));
            const bench::Run r = bench::run(argv, contest.path("c"), contest.path("tests/alpha.be" + s),
                                            contest.path("c/alpha.ki" + s));
            if (r.status != 0) return state.SkipWithError("bwrap failed");
            total += r.wall;
            cpu += r.cpu;
        }
    per_test(state, total, cpu);
}

// Argument 0: exits at once; 1: reads 10 MB.
BENCHMARK(BM_Kitrun)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitrunOneTest)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBwrap)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

#endif
