// Whole runs of the checkers over 20 tests at their tasks' limits, each beside
// its floor in the same iterations: a static program of its own (floor_reader)
// that opens the same files, converts every number with std::from_chars and
// writes a file of the grade file's size. The checker and the floor run in
// turn, so a loaded machine slows both alike; x_floor is the median ratio of
// the two runs of an iteration. x_plain is the same against the floor that
// converts with a plain loop over the digits (floor_reader --plain).
//
// A checker run pays for the process start, the contest description, the time
// files and the grade file. All answers are right, so every check runs to its
// end. The gift and flight data come also with bare CR line ends (task/cr).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "e2e.h"

namespace fs = std::filesystem;

namespace {

constexpr int TESTS = 20;

// A task: its name and criterion rows.
struct Task {
    const char* name;
    int crits;
};
const Task TASKS[] = {{"containers", 2}, {"gifts", 2}, {"flights", 2}, {"indices", 2}, {"answer", 1}};

// A small deterministic generator, so every run measures the same files.
struct Random {
    uint64_t state;
    uint32_t next(uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

// Numbers joined by blanks, a line end after every per_line of them.
std::string number_lines(const std::vector<int64_t>& values, size_t per_line, const std::string& eol) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) s += std::to_string(values[i]) + ((i + 1) % per_line ? " " : eol);
    return s + eol;
}

// One test's files: test input, reference output, contestant output.
struct TestFiles {
    std::string input, reference, output;
};

// 10000 slots; the reference and the contestant name the least movement and
// the first slot of the median block.
TestFiles containers_test(Random& rnd, int t, const std::string& eol) {
    const int n = 10000;
    const uint32_t percent = 5 + 4 * static_cast<uint32_t>(t);
    std::vector<int64_t> slots(n), shifted;
    for (int i = 0; i < n; ++i) {
        slots[i] = rnd.next(100) < percent;
        if (slots[i]) shifted.push_back(i + 1 - static_cast<int64_t>(shifted.size() + 1));
    }
    int64_t k = 1, cost = 0;
    if (!shifted.empty()) {
        k = shifted[shifted.size() / 2] + 1;
        for (int64_t q : shifted) cost += q > k - 1 ? q - (k - 1) : (k - 1) - q;
    }
    const std::string c = std::to_string(cost);
    return {"10000" + eol + number_lines(slots, 50, eol), c + eol, c + eol + std::to_string(k) + eol};
}

// 10000 persons with random receivers and 10000 change lines that make every
// person's gift go round one cycle through all of them.
TestFiles gifts_test(Random& rnd, int, const std::string& eol) {
    const int n = 10000;
    std::vector<int64_t> receivers(n), order(n);
    for (int i = 0; i < n; ++i) {
        receivers[i] = rnd.next(n) + 1;
        order[i] = i + 1;
    }
    for (int i = n - 1; i > 0; --i) std::swap(order[i], order[rnd.next(i + 1)]);
    std::string changes = "10000" + eol;
    for (int i = 0; i < n; ++i) changes += std::to_string(order[i]) + " " + std::to_string(order[(i + 1) % n]) + eol;
    return {"10000" + eol + number_lines(receivers, 20, eol), "10000" + eol, changes};
}

// 3000 flights; 255 of them, at random places, form a journey from city 1
// through all 256 cities.
TestFiles flights_test(Random& rnd, int, const std::string& eol) {
    const int m = 3000, hops = 255;
    std::vector<int64_t> cities(256), numbers(m);
    for (int c = 0; c < 256; ++c) cities[c] = c;
    std::swap(cities[0], cities[1]);
    for (int i = 255; i > 1; --i) std::swap(cities[i], cities[1 + rnd.next(i)]);
    for (int i = 0; i < m; ++i) numbers[i] = i + 1;
    for (int i = m - 1; i > 0; --i) std::swap(numbers[i], numbers[rnd.next(i + 1)]);
    std::vector<int64_t> from(m + 1), to(m + 1);
    for (int f = 1; f <= m; ++f) {
        from[f] = rnd.next(256);
        to[f] = rnd.next(256);
    }
    std::vector<int64_t> journey(numbers.begin(), numbers.begin() + hops);
    for (int j = 0; j < hops; ++j) {
        from[journey[j]] = cities[j];
        to[journey[j]] = cities[j + 1];
    }
    std::string input = "256 3000" + eol;
    for (int f = 1; f <= m; ++f) input += std::to_string(from[f]) + " " + std::to_string(to[f]) + eol;
    return {input, "256" + eol, "256" + eol + number_lines(journey, 20, eol)};
}

// 1000 items, each with a value; the answer is a random set of them, named
// by the contestant in another order.
TestFiles indices_test(Random& rnd, int, const std::string& eol) {
    const int n = 1000;
    std::vector<int64_t> values(n), items(n);
    for (int i = 0; i < n; ++i) {
        values[i] = rnd.next(1000000);
        items[i] = i + 1;
    }
    for (int i = n - 1; i > 0; --i) std::swap(items[i], items[rnd.next(i + 1)]);
    items.resize(n / 2 + rnd.next(n / 2));
    std::vector<int64_t> named(items);
    std::reverse(named.begin(), named.end());
    const std::string m = std::to_string(items.size()) + eol;
    return {"1000" + eol + number_lines(values, 10, eol), m + number_lines(items, 20, eol),
            m + number_lines(named, 20, eol)};
}

TestFiles answer_test(Random& rnd, int, const std::string& eol) {
    const std::string a = std::to_string(static_cast<int64_t>(rnd.next(2000000000)) - 1000000000) + eol;
    return {"1000000" + eol, a, a};
}

TestFiles task_test(const std::string& task, Random& rnd, int t, const std::string& eol) {
    if (task == "containers") return containers_test(rnd, t, eol);
    if (task == "gifts") return gifts_test(rnd, t, eol);
    if (task == "flights") return flights_test(rnd, t, eol);
    if (task == "indices") return indices_test(rnd, t, eol);
    return answer_test(rnd, t, eol);
}

// A contest directory of every task, its text files with the given line end:
// tests/ with verseny.dat and the test files, c/ with the contestant's files.
const std::string& contest_dir(const std::string& eol) {
    static std::map<std::string, std::string> dirs;
    std::string& root = dirs[eol];
    if (!root.empty()) return root;
    root = bench::scratch() + (eol == "\r" ? "/contest-cr" : "/contest-crlf");
    fs::create_directories(root + "/tests");
    fs::create_directories(root + "/c");
    std::string desc = std::to_string(std::size(TASKS)) + "\r\n";
    for (const Task& task : TASKS) {
        desc += std::string(task.name) + "\r\n1.0\r\n20\r\n" + std::to_string(task.crits) + "\r\n";
        for (int row = 0; row < task.crits; ++row) desc += "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n";
    }
    bench::put(root + "/tests/verseny.dat", desc);
    Random rnd{2024};
    for (const Task& task : TASKS) {
        const std::string name = task.name;
        bench::put(root + "/c/" + name + ".exe", "MZ");
        for (int t = 1; t <= TESTS; ++t) {
            const TestFiles files = task_test(name, rnd, t, eol);
            const char s = e2e::suffix(t);
            bench::put(root + "/tests/" + name + ".be" + s, files.input);
            bench::put(root + "/tests/" + name + ".ki" + s, files.reference);
            bench::put(root + "/c/" + name + ".ki" + s, files.output);
            bench::put(root + "/c/" + name + ".st" + s, e2e::time_file(12, 0));
        }
    }
    return root;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// True when the grade file gives grade 1 in every cell of the task's rows.
bool all_right(const std::string& grd, int crits) {
    std::string row;
    for (int t = 0; t < TESTS; ++t) row += "  1";
    std::string rows;
    for (int r = 0; r < crits; ++r) rows += row + "\r\n";
    return grd.rfind(rows, 0) == 0;
}

// The floor's command: the grade file's size, and every file the checker opens.
std::vector<std::string> floor_command(const std::string& task, size_t grade_bytes) {
    std::vector<std::string> argv = {e2e::program("floor_reader"), "floor.grd", std::to_string(grade_bytes),
                                     "../tests/verseny.dat"};
    for (int t = 1; t <= TESTS; ++t)
        for (const std::string& file : {"../tests/" + task + ".be", "../tests/" + task + ".ki", task + ".ki", task + ".st"})
            argv.push_back(file + e2e::suffix(t));
    return argv;
}

double mib(long kib) { return static_cast<double>(kib) / 1024; }

void BM_Checker(benchmark::State& state, const std::string& task, int crits, const std::string& eol) {
    const std::string dir = contest_dir(eol) + "/c";
    const std::vector<std::string> checker = {e2e::program("chk_" + task), "../tests", task};
    const bench::Run first = bench::run(checker, dir);
    const std::string grd = read_file(dir + "/" + task + ".grd");
    if (first.status != 0 || !all_right(grd, crits)) {
        state.SkipWithError("the checker does not grade every test right");
        return;
    }
    const std::vector<std::string> floor = floor_command(task, grd.size());
    std::vector<std::string> plain = floor;
    plain.insert(plain.begin() + 1, "--plain");
    double cpu = 0, floor_wall = 0, floor_cpu = 0, plain_cpu = 0;
    std::vector<double> ratios, plain_ratios;
    for (auto _ : state) {
        const bench::Run c = bench::run(checker, dir);
        const bench::Run f = bench::run(floor, dir);
        const bench::Run p = bench::run(plain, dir);
        state.SetIterationTime(c.wall);
        cpu += c.cpu, floor_wall += f.wall, floor_cpu += f.cpu, plain_cpu += p.cpu;
        ratios.push_back(c.wall / f.wall);
        plain_ratios.push_back(c.wall / p.wall);
    }
    using benchmark::Counter;
    state.counters["cpu_ms"] = Counter(cpu * 1000, Counter::kAvgIterations);
    state.counters["floor_ms"] = Counter(floor_wall * 1000, Counter::kAvgIterations);
    state.counters["floor_cpu_ms"] = Counter(floor_cpu * 1000, Counter::kAvgIterations);
    state.counters["plain_cpu_ms"] = Counter(plain_cpu * 1000, Counter::kAvgIterations);
    state.counters["x_floor"] = bench::median(ratios);
    state.counters["x_plain"] = bench::median(plain_ratios);
    state.counters["peak_MiB"] = mib(bench::peak_kib(checker, dir));
    state.counters["floor_peak_MiB"] = mib(bench::peak_kib(floor, dir));
}

// Start-up: a program that fails at once for want of its files, beside the
// static program that exits at once; above_us is the median difference of the
// runs taken in turn.
void BM_Startup(benchmark::State& state, const std::string& name) {
    const std::string dir = bench::scratch() + "/empty";
    fs::create_directories(dir);
    const std::vector<std::string> prog = {e2e::program(name)}, floor = {e2e::program("exit_at_once")};
    std::vector<double> floors, above;
    for (auto _ : state) {
        const bench::Run p = bench::run(prog, dir);
        const bench::Run f = bench::run(floor, dir);
        state.SetIterationTime(p.wall);
        floors.push_back(f.wall);
        above.push_back(p.wall - f.wall);
    }
    state.counters["floor_us"] = bench::median(floors) * 1e6;
    state.counters["above_us"] = bench::median(above) * 1e6;
    state.counters["peak_MiB"] = mib(bench::peak_kib(prog, dir));
    state.counters["floor_peak_MiB"] = mib(bench::peak_kib(floor, dir));
}

const bool registered = [] {
    for (const Task& task : TASKS) {
        for (const std::string eol : {"\r\n", "\r"}) {
            const std::string name = task.name;
            if (eol == "\r" && name != "gifts" && name != "flights") continue;
            benchmark::RegisterBenchmark(("BM_Checker/" + name + (eol == "\r" ? "/cr" : "")).c_str(), BM_Checker, name,
                                         task.crits, eol)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    for (const char* name : {"chk_answer", "javit"})
        benchmark::RegisterBenchmark((std::string("BM_Startup/") + name).c_str(), BM_Startup, std::string(name))
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
    return true;
}();

}  // namespace
