// A contestant output of any size: real checker runs (chk_answer) on 256 MiB
// and 1 GiB of blanks before the answer, on 1 GiB of mixed white space (runs
// of blanks and tabs, CR LF lines) before the answer, and on a single token of
// a million bytes. Each big run alternates with `cat` of the same file to
// /dev/null, its floor (x_cat is the median ratio of the runs taken in turn);
// peak_MiB is the checker's own peak memory, which must not grow with the file.
#ifndef _WIN32

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "e2e.h"
#include "verdicts.h"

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

// mib MiB made of the given 1 MiB chunk, then the answer.
const BigOutput& white_space(const std::string& kind, int64_t mib) {
    static std::map<std::string, std::unique_ptr<BigOutput>> outputs;
    auto& out = outputs[kind + std::to_string(mib)];
    if (!out)
        out = std::make_unique<BigOutput>([&kind, mib](FILE* f) {
            std::string chunk(1 << 20, ' ');
            if (kind == "mixed") {  // runs of 0 to 15 blanks or tabs, each ended by a CR LF one time in four
                uint32_t state = 1;
                for (size_t i = 0; i + 2 <= chunk.size();) {
                    state = state * 1103515245 + 12345;
                    const size_t run = (state >> 16) % 16;
                    for (size_t j = 0; j < run && i < chunk.size(); ++j) chunk[i++] = (state >> 20) % 8 ? ' ' : '\t';
                    if ((state >> 24) % 4 == 0 && i + 2 <= chunk.size()) chunk[i++] = '\r', chunk[i++] = '\n';
                }
            }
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

std::vector<std::string> checker() { return {e2e::program("chk_answer"), "../tests", "answer"}; }

bool verdict(const BigOutput& out, const std::string& row) {
    return out.contest.grade_file() == e2e::one_test_grd({{row == e2e::RIGHT ? 1 : 0, row}});
}

void report(benchmark::State& state, const BigOutput& out, uint64_t bytes) {
    state.counters["peak_MiB"] = static_cast<double>(bench::peak_kib(checker(), out.contest.path("c"))) / 1024;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// White space before the answer: the time grows with the size, the memory does not.
void BM_CheckerOnWhiteSpace(benchmark::State& state, const std::string& kind) {
    const int64_t mib = state.range(0);
    const BigOutput& out = white_space(kind, mib);
    const std::string dir = out.contest.path("c");
    const std::vector<std::string> cat = {"/bin/cat", "answer.ki1"};
    double cat_wall = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bench::Run c = bench::run(checker(), dir);
        const bench::Run f = bench::run(cat, dir);
        if (c.status != 0 || f.status != 0) state.SkipWithError("a run failed");
        state.SetIterationTime(c.wall);
        cat_wall += f.wall;
        ratios.push_back(c.wall / f.wall);
    }
    if (!verdict(out, e2e::RIGHT)) state.SkipWithError("wrong verdict");
    state.counters["cat_ms"] = benchmark::Counter(cat_wall * 1000, benchmark::Counter::kAvgIterations);
    state.counters["x_cat"] = bench::median(ratios);
    report(state, out, (static_cast<uint64_t>(mib) << 20) + 4);
}

void BM_CheckerOnAMillionByteToken(benchmark::State& state) {
    const BigOutput& out = long_token();
    for (auto _ : state) {
        const bench::Run c = bench::run(checker(), out.contest.path("c"));
        if (c.status != 0) state.SkipWithError("the checker failed");
        state.SetIterationTime(c.wall);
    }
    if (!verdict(out, e2e::FORMAT)) state.SkipWithError("wrong verdict");
    report(state, out, 1000006);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CheckerOnWhiteSpace, blanks, std::string("blanks"))
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_CheckerOnWhiteSpace, mixed, std::string("mixed"))
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_CheckerOnAMillionByteToken)->Unit(benchmark::kMillisecond)->UseManualTime();

#endif
