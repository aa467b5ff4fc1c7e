// contest's own cost on a contest of many contestants: a grade with nothing
// changed since the last one, and results, on the example's tasks with 20
// tests each (the example's tests repeated) whose inputs are made big by a
// sparse tail (read as zeros, so hashing reads every byte). Every contestant
// submitted the model solutions; one is graded for real and the others are
// copies of it, records included, which is what a grade of them would leave.
// Arguments: contestants, MB per test input. cold_s is the first call after
// the contest was laid out (every file read once); the timed calls follow.
// KIT_BENCH_CONTEST names another contest program to measure (an earlier build).
#ifndef _WIN32

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "e2e.h"

namespace {

namespace fs = std::filesystem;

constexpr int TESTS = 20;
const char* const TASKS[] = {"containers", "gifts", "flights", "indices", "choice", "pair", "number", "answer"};

std::string contest_program() {
    const char* other = std::getenv("KIT_BENCH_CONTEST");
    return other && *other ? other : e2e::program("contest");
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string examples() { return std::string(KIT_SOURCE_DIR) + "/examples"; }

// The model solutions, compiled once.
const std::string& programs() {
    static const std::string dir = [] {
        const std::string d = bench::scratch() + "/models";
        fs::create_directories(d);
        for (const char* task : TASKS)
            if (bench::run({"/bin/sh", "-c", std::string("c++ -O2 -o ") + d + "/" + task + ".exe " + examples() +
                                                 "/solutions/model/" + task + ".cpp"},
                           d)
                    .status != 0)
                std::abort();
        return d;
    }();
    return dir;
}

// verseny.dat of the example with every task of 20 tests; the number of
// tests each task has in the example.
std::map<std::string, int> scaled_description(const std::string& to) {
    std::istringstream in(slurp(examples() + "/tests/verseny.dat"));
    std::ostringstream out;
    std::map<std::string, int> tests;
    int blocks = 0;
    in >> blocks;
    out << blocks << "\r\n";
    for (int b = 0; b < blocks; ++b) {
        std::string name, real;
        int n = 0, crits = 0;
        in >> name >> real >> n >> crits;
        tests[name] = n;
        out << name << "\r\n" << real << "\r\n" << TESTS << "\r\n" << crits << "\r\n";
        for (int c = 0; c < crits; ++c) {
            for (int t = 0; t < n; ++t) in >> real;
            for (int t = 1; t <= TESTS; ++t) out << (t > 1 ? " " : "") << 1;
            out << "\r\n";
        }
    }
    bench::put(to, out.str());
    return tests;
}

struct ScaledContest {
    std::string root;
    double cold_s = 0;
};

// The scaled contest, laid out and graded once per argument pair.
const ScaledContest& scaled(int contestants, int input_mb) {
    static std::map<std::pair<int, int>, ScaledContest> made;
    const auto key = std::pair{contestants, input_mb};
    if (const auto it = made.find(key); it != made.end()) return it->second;
    ScaledContest c;
    c.root = bench::scratch() + "/contest-" + std::to_string(contestants) + "-" + std::to_string(input_mb);
    fs::create_directories(c.root + "/tests");
    fs::copy_file(examples() + "/contest.toml", c.root + "/contest.toml");
    fs::copy(examples() + "/checkers", c.root + "/checkers", fs::copy_options::recursive);  // the organiser's own
    const auto example_tests = scaled_description(c.root + "/tests/verseny.dat");
    for (const auto& [task, n] : example_tests)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string from = examples() + "/tests/" + task + ".b";
            const char s = e2e::suffix((t - 1) % n + 1), to = e2e::suffix(t);
            const std::string input = c.root + "/tests/" + task + ".be" + to;
            bench::put(input, slurp(examples() + "/tests/" + task + ".be" + s));
            if (truncate(input.c_str(), std::max<off_t>(fs::file_size(input), off_t{input_mb} * 1000 * 1000)) != 0)
                std::abort();
            fs::copy_file(examples() + "/tests/" + task + ".ki" + s, c.root + "/tests/" + task + ".ki" + to);
        }
    const std::string first = c.root + "/contestants/c000";
    fs::create_directories(first);
    for (const char* task : TASKS) fs::copy_file(programs() + "/" + task + ".exe", first + "/" + task + ".exe");
    if (bench::run({contest_program(), "grade", c.root}, c.root).status != 0) std::abort();
    for (int k = 1; k < contestants; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "c%03d", k);
        fs::copy(first, c.root + "/contestants/" + name, fs::copy_options::recursive);
        fs::copy(c.root + "/.contest/units/c000", c.root + "/.contest/units/" + name, fs::copy_options::recursive);
    }
    // Files changed within the last two seconds are hashed again by the next call.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const bench::Run cold = bench::run({contest_program(), "grade", c.root}, c.root);
    if (cold.status != 0) std::abort();
    c.cold_s = cold.wall;
    return made[key] = c;
}

// Times the contest command (its words before the contest directory); returns its mean CPU time.
double timed_calls(benchmark::State& state, std::vector<std::string> command) {
    const ScaledContest& c = scaled(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    command.insert(command.begin(), contest_program());
    command.push_back(c.root);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const bench::Run r = bench::run(command, c.root);
        if (r.status != 0) {
            state.SkipWithError("contest failed");
            return 0;
        }
        wall += r.wall;
        cpu += r.cpu;
        state.SetIterationTime(r.wall);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / n;
    state.counters["cpu_s"] = cpu / n;
    state.counters["cold_s"] = c.cold_s;
    return cpu / n;
}

void BM_ContestGradeUnchanged(benchmark::State& state) { timed_calls(state, {"grade"}); }
void BM_ContestResults(benchmark::State& state) { timed_calls(state, {"results"}); }

// The contestants' own CPU time: each task's program run directly on each of
// its test inputs, as plainly as possible, once for every contestant.
double programs_cpu(const ScaledContest& c, int contestants) {
    double cpu = 0;
    for (const char* task : TASKS)
        for (int t = 1; t <= TESTS; ++t) {
            const std::string input = c.root + "/tests/" + task + ".be" + e2e::suffix(t);
            cpu += bench::run({programs() + "/" + task + ".exe"}, bench::scratch(), input, bench::scratch() + "/out").cpu;
        }
    return cpu * contestants;
}

// contest grade --all: every unit graded again, its program run on every test
// in the sandbox and its output checked. cpu_ratio: contest's CPU time, with
// all it started (kitrun, the sandboxes, the checkers, the programs), over the
// programs' own.
void BM_ContestGradeAll(benchmark::State& state) {
    const int contestants = static_cast<int>(state.range(0));
    const double own = programs_cpu(scaled(contestants, static_cast<int>(state.range(1))), contestants);
    const double cpu = timed_calls(state, {"grade", "--all"});
    state.counters["programs_cpu_s"] = own;
    state.counters["cpu_ratio"] = cpu / own;
}

// {contestants, MB per test input}: the contest's scale, and a small one.
BENCHMARK(BM_ContestGradeUnchanged)->Args({200, 10})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContestResults)->Args({200, 10})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
// Every unit graded: 20 contestants stand for 200 (the cost is per unit).
BENCHMARK(BM_ContestGradeAll)->Args({20, 1})->Args({2, 1})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
