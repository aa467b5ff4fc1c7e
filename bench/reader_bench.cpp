// Reader throughput in this process beside a floor that does the least
// possible work on the same bytes: a raw read of the file in the reader's
// buffer size, then std::from_chars on every token, or memchr over it.
// Lines ended by bare CR beside the same lines ended by CR LF.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "bench_support.h"
#include "iostatus.h"
#include "number_floor.h"
#include "textin.h"

namespace {

constexpr size_t CHUNK = 1 << 16;
constexpr int64_t INTEGERS = 2000000;
constexpr size_t BLANKS = 100u << 20;

// A file of the given bytes in the scratch directory, kept for the whole run.
std::string make_file(const std::string& name, const std::string& bytes) {
    const std::string path = bench::scratch() + "/" + name;
    bench::put(path, bytes);
    return path;
}

// Signed numbers of one to seven digits, ten to a line.
const std::string& integers_file() {
    static const std::string path = [] {
        std::string s;
        for (int64_t i = 0; i < INTEGERS; ++i)
            s += std::to_string(i * 7919 % 1000003 - 500000) + (i % 10 == 9 ? "\r\n" : " ");
        return make_file("integers", s);
    }();
    return path;
}

const std::string& blanks_file() {
    static const std::string path = make_file("blanks", std::string(BLANKS, ' ') + "\r\n  \t\r\n42\r\n");
    return path;
}

// Lines of three short numbers, of which a line skip after the first discards the rest.
const std::string& lines_file(const std::string& eol) {
    static std::string paths[2];
    std::string& path = paths[eol == "\r"];
    if (path.empty()) {
        std::string s;
        for (int i = 0; i < 1000000; ++i) s += std::to_string(i % 1000) + " 17 4" + eol;
        path = make_file(eol == "\r" ? "lines-cr" : "lines-crlf", s);
    }
    return path;
}

// Calls f(chunk, n) for every chunk of the file, read with plain read() calls.
template <class F>
void raw_chunks(const std::string& path, F f) {
    static char buf[CHUNK];
    int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buf, CHUNK)) > 0) f(buf, static_cast<size_t>(n));
    ::close(fd);
}

void BM_ReadInts(benchmark::State& state) {
    static TextIn f;
    int64_t sum = 0;
    for (auto _ : state) {
        f.open(integers_file());
        for (int64_t i = 0; i < INTEGERS; ++i) sum += read_int(f);
        f.close();
        if (io_result() != 0) state.SkipWithError("a read failed");
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * INTEGERS);
}

// Floor: raw read + std::from_chars on every token.
void BM_ReadIntsFloor(benchmark::State& state) {
    int64_t sum = 0;
    for (auto _ : state) {
        bench::NumberFloor numbers;
        raw_chunks(integers_file(), [&](const char* p, size_t n) { numbers.feed(p, n); });
        numbers.finish();
        sum += numbers.sum;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * INTEGERS);
}

void BM_SkipBlanks(benchmark::State& state) {
    static TextIn f;
    int32_t v = 0;
    for (auto _ : state) {
        f.open(blanks_file());
        v = read_int(f);
        f.close();
    }
    if (v != 42) state.SkipWithError("wrong value");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BLANKS));
}

// Floor: raw read + memchr over every byte.
void BM_SkipBlanksFloor(benchmark::State& state) {
    size_t found = 0;
    for (auto _ : state) {
        raw_chunks(blanks_file(), [&](const char* p, size_t n) { found += std::memchr(p, '4', n) != nullptr; });
    }
    benchmark::DoNotOptimize(found);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BLANKS));
}

// A number, then a line skip, on every line: bare CR must cost what CR LF costs.
void BM_SkipLines(benchmark::State& state, const std::string& eol) {
    static TextIn f;
    int64_t sum = 0;
    for (auto _ : state) {
        f.open(lines_file(eol));
        for (int i = 0; i < 1000000; ++i) {
            sum += read_int(f);
            skip_line(f);
        }
        f.close();
    }
    if (sum != static_cast<int64_t>(state.iterations()) * 499500000) state.SkipWithError("wrong sum");
    state.SetItemsProcessed(state.iterations() * 1000000);
}

}  // namespace

BENCHMARK(BM_ReadInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipBlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipBlanksFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkipLines, crlf, std::string("\r\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkipLines, cr, std::string("\r"))->Unit(benchmark::kMillisecond);
