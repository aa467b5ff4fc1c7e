// Full runs of chk_containers, chk_gifts and chk_flights over 20 tests at
// their tasks' limits, each beside the floor of reading the same test files
// once: every number of every test input, reference output and contestant
// output with read_int.
//
// A full run spawns the real program in a prepared contest directory, so it
// also pays for the process start, the contest description, the time files and
// the grade file. All answers are right, so every check runs to its end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "iostatus.h"
#include "textin.h"

namespace fs = std::filesystem;

namespace {

constexpr int TESTS = 20;
const char* const TASKS[] = {"containers", "gifts", "flights"};

// A small deterministic generator, so every run measures the same files.
struct Random {
    uint64_t state;
    uint32_t next(uint32_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((state >> 33) % bound);
    }
};

// Numbers joined by blanks, a line end after every per_line of them.
std::string number_lines(const std::vector<int64_t>& values, size_t per_line) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) s += std::to_string(values[i]) + ((i + 1) % per_line ? " " : "\r\n");
    return s + "\r\n";
}

// One test's files: test input, reference output, contestant output.
struct TestFiles {
    std::string input, reference, output;
};

// 10000 slots; the reference and the contestant name the least movement and
// the first slot of the median block.
TestFiles containers_test(Random& rnd, int t) {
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
    return {"10000\r\n" + number_lines(slots, 50), c + "\r\n", c + "\r\n" + std::to_string(k) + "\r\n"};
}

// 10000 persons with random receivers and 10000 change lines that make every
// person's gift go round one cycle through all of them.
TestFiles gifts_test(Random& rnd, int) {
    const int n = 10000;
    std::vector<int64_t> receivers(n), order(n);
    for (int i = 0; i < n; ++i) {
        receivers[i] = rnd.next(n) + 1;
        order[i] = i + 1;
    }
    for (int i = n - 1; i > 0; --i) std::swap(order[i], order[rnd.next(i + 1)]);
    std::string changes = "10000\r\n";
    for (int i = 0; i < n; ++i) changes += std::to_string(order[i]) + " " + std::to_string(order[(i + 1) % n]) + "\r\n";
    return {"10000\r\n" + number_lines(receivers, 20), "10000\r\n", changes};
}

// 3000 flights; 255 of them, at random places, form a journey from city 1
// through all 256 cities.
TestFiles flights_test(Random& rnd, int) {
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
    std::string input = "256 3000\r\n";
    for (int f = 1; f <= m; ++f) input += std::to_string(from[f]) + " " + std::to_string(to[f]) + "\r\n";
    return {input, "256\r\n", "256\r\n" + number_lines(journey, 20)};
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A temporary directory, removed with all it holds when the program ends.
struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/kit-bench-checkers-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The contest directory, made once: tests/ with verseny.dat and the test
// files of the three tasks, c/ with the contestant's files.
const fs::path& contest_dir() {
    static const TempDir dir([] {
        TempDir d;
        const fs::path& root = d.path;
        fs::create_directories(root / "tests");
        fs::create_directories(root / "c");
        std::string desc = "3\r\n";
        for (const char* task : TASKS) {
            desc += std::string(task) + "\r\n1.0\r\n20\r\n2\r\n";
            for (int row = 0; row < 2; ++row) desc += "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n";
        }
        put(root / "tests" / "verseny.dat", desc);
        Random rnd{2024};
        for (const std::string task : TASKS) {
            put(root / "c" / (task + ".exe"), "MZ");
            for (int t = 1; t <= TESTS; ++t) {
                const TestFiles files = task == "containers" ? containers_test(rnd, t)
                                        : task == "gifts"    ? gifts_test(rnd, t)
                                                             : flights_test(rnd, t);
                const std::string s(1, "123456789abcdefghijk"[t - 1]);
                put(root / "tests" / (task + ".be" + s), files.input);
                put(root / "tests" / (task + ".ki" + s), files.reference);
                put(root / "c" / (task + ".ki" + s), files.output);
                put(root / "c" / (task + ".st" + s), std::string("\x0c\0\0\0\0\0\0\0", 8));
            }
        }
        return d;
    }());
    return dir.path;
}

// The checker program beside this benchmark program.
std::string checker_path(const std::string& task) {
    return (fs::read_symlink("/proc/self/exe").parent_path() / ("chk_" + task)).string();
}

// Runs the checker in c/ with its standard output thrown away; its exit
// status. cpu_seconds grows by the processor time the checker took.
int run_checker(const std::string& program, const std::string& task, double& cpu_seconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, (contest_dir() / "c").c_str());
    std::string tests = "../tests";
    std::string name = task;
    char* argv[] = {const_cast<char*>(program.c_str()), tests.data(), name.data(), nullptr};
    pid_t pid;
    int status = -1;
    struct rusage usage {};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) wait4(pid, &status, 0, &usage);
    cpu_seconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when the grade file of the task gives grade 1 in every cell.
bool all_right(const std::string& task) {
    std::ifstream f(contest_dir() / "c" / (task + ".grd"), std::ios::binary);
    std::string grd(std::istreambuf_iterator<char>(f), {});
    std::string all;
    for (int t = 0; t < TESTS; ++t) all += "  1";
    return grd.rfind(all + "\r\n" + all + "\r\n", 0) == 0;
}

// The time is the wall-clock time of a whole run; the counter cpu_ms is the
// processor time the checker itself took, which a loaded machine disturbs less.
void BM_Checker(benchmark::State& state, const std::string& task) {
    const std::string program = checker_path(task);
    double cpu = 0;
    if (run_checker(program, task, cpu) != 0 || !all_right(task)) {
        state.SkipWithError("the checker does not grade every test right");
        return;
    }
    cpu = 0;
    for (auto _ : state) benchmark::DoNotOptimize(run_checker(program, task, cpu));
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Floor: every number of the three text files of each test, read once.
void BM_Floor(benchmark::State& state, const std::string& task) {
    static TextIn f;
    std::vector<std::string> paths;
    for (int t = 1; t <= TESTS; ++t) {
        const std::string s(1, "123456789abcdefghijk"[t - 1]);
        for (const fs::path& p : {contest_dir() / "tests" / (task + ".be" + s), contest_dir() / "tests" / (task + ".ki" + s),
                                  contest_dir() / "c" / (task + ".ki" + s)})
            paths.push_back(p.string());
    }
    int64_t sum = 0;
    const double start = process_cpu_seconds();
    for (auto _ : state) {
        for (const std::string& p : paths) {
            f.open(p);
            while (f.peek() >= 0) {
                sum += read_int(f);
                if (io_result() != 0) break;
            }
            f.close();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["cpu_ms"] =
        benchmark::Counter((process_cpu_seconds() - start) * 1000, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Checker, containers, std::string("containers"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, containers, std::string("containers"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Checker, gifts, std::string("gifts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, gifts, std::string("gifts"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Checker, flights, std::string("flights"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, flights, std::string("flights"))->Unit(benchmark::kMillisecond);
