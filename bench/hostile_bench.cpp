// A contestant output of any size: a real checker run (chk_answer) on 256 MiB
// and 1 GiB of blanks before the answer and on a single token of a million bytes,
// with the peak memory of the checker process, beside the floor of reading the
// 1 GiB file once with plain read() calls.
#ifndef _WIN32

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e.h"

extern char** environ;

namespace {

// A contest of task "answer" with one test whose reference output is 42 and
// whose contestant output the given writer produces, kept for the whole run.
struct BigOutput {
    template <class Write>
    explicit BigOutput(Write write) : contest("answer", 1, 1) {
        contest.test(1, "", "42\r\n", std::nullopt);
        FILE* f = std::fopen(contest.path("c/answer.ki1").c_str(), "wb");
        write(f);
        std::fclose(f);
    }
    e2e::Contest contest;
};

// mib MiB of blanks, then the answer.
const BigOutput& blanks(int64_t mib) {
    static std::map<int64_t, std::unique_ptr<BigOutput>> outputs;
    auto& out = outputs[mib];
    if (!out)
        out = std::make_unique<BigOutput>([mib](FILE* f) {
            const std::string chunk(1 << 20, ' ');
            for (int64_t i = 0; i < mib; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
            std::fputs("42\r\n", f);
        });
    return *out;
}

const BigOutput& long_token() {
    static const BigOutput out([](FILE* f) {
        const std::string token(1000000, '7');
        std::fputs(token.c_str(), f);
        std::fputs("\r\n42\r\n", f);
    });
    return out;
}

// Runs the checker in the contestant's directory; returns its exit status and
// its peak resident memory in KiB.
int run_checker(const e2e::Contest& contest, long& peak_kib) {
    const std::string prog = e2e::program("chk_answer"), dir = contest.path("c");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> args = {prog, "../tests", "answer"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    peak_kib = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void checker_run(benchmark::State& state, const BigOutput& out, const std::string& row, uint64_t bytes) {
    long peak = 0;
    for (auto _ : state) {
        if (run_checker(out.contest, peak) != 0) state.SkipWithError("the checker failed");
    }
    if (out.contest.grade_file() != e2e::one_test_grd({{row == "HELYES" ? 1 : 0, row}}))
        state.SkipWithError("wrong verdict");
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Blanks before the answer: the time grows with the size, the memory does not.
void BM_CheckerOnBlanks(benchmark::State& state) {
    const int64_t mib = state.range(0);
    checker_run(state, blanks(mib), "HELYES", (static_cast<uint64_t>(mib) << 20) + 4);
}

void BM_CheckerOnAMillionByteToken(benchmark::State& state) {
    checker_run(state, long_token(), "HIBA: Output form\xA0tum hiba", 1000006);
}

// Floor: the 1 GiB file read once, in 64 KiB chunks, by this process.
void BM_Read1GiBOnce(benchmark::State& state) {
    const std::string path = blanks(1024).contest.path("c/answer.ki1");
    static char buf[1 << 16];
    uint64_t total = 0;
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) total += static_cast<uint64_t>(n);
        ::close(fd);
    }
    benchmark::DoNotOptimize(total);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

}  // namespace

BENCHMARK(BM_CheckerOnBlanks)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Read1GiBOnce)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CheckerOnAMillionByteToken)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif
