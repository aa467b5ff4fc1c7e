// Reader throughput beside a floor that does the least possible work on the
// same bytes: a raw read of the file in the reader's buffer size, plus
// memchr or std::from_chars over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "iostatus.h"
#include "textin.h"

namespace {

constexpr size_t CHUNK = 1 << 16;

// A file of the given bytes in the temporary directory, kept for the whole run.
std::string make_file(const std::string& name, const std::string& bytes) {
    std::string path = "/tmp/kit-bench-" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

const std::string& integers_file() {
    static const std::string path = [] {
        std::string s;
        for (int64_t i = 0; i < 2000000; ++i) s += std::to_string(i * 7919 % 1000003 - 500000) + (i % 10 == 9 ? "\r\n" : " ");
        return make_file("integers", s);
    }();
    return path;
}

const std::string& blanks_file() {
    static const std::string path = make_file("blanks", std::string(100u << 20, ' ') + "\r\n  \t\r\n42\r\n");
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
    int64_t sum = 0, count = 0;
    for (auto _ : state) {
        f.open(integers_file());
        while (true) {
            int32_t v = read_int(f);
            if (io_result() != 0 || f.peek() == -1) break;
            sum += v;
            ++count;
        }
        f.close();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["numbers"] = static_cast<double>(count) / static_cast<double>(state.iterations());
}

// Floor: raw read + std::from_chars on tokens found by a plain scan.
void BM_ReadIntsFloor(benchmark::State& state) {
    int64_t sum = 0;
    for (auto _ : state) {
        std::string carry;
        raw_chunks(integers_file(), [&](const char* p, size_t n) {
            const char* end = p + n;
            while (p < end) {
                while (p < end && (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')) ++p;
                const char* t = p;
                while (p < end && *p != ' ' && *p != '\r' && *p != '\n' && *p != '\t') ++p;
                if (p == end) {
                    carry.assign(t, p);  // a token cut by the chunk end: rare, keep it simple
                    break;
                }
                int v = 0;
                if (!carry.empty()) {
                    carry.append(t, p);
                    std::from_chars(carry.data(), carry.data() + carry.size(), v);
                    carry.clear();
                } else {
                    std::from_chars(t, p, v);
                }
                sum += v;
            }
        });
    }
    benchmark::DoNotOptimize(sum);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100 << 20));
}

// Floor: raw read + memchr over every byte.
void BM_SkipBlanksFloor(benchmark::State& state) {
    size_t found = 0;
    for (auto _ : state) {
        raw_chunks(blanks_file(), [&](const char* p, size_t n) { found += std::memchr(p, '4', n) != nullptr; });
    }
    benchmark::DoNotOptimize(found);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100 << 20));
}

}  // namespace

BENCHMARK(BM_ReadInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIntsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipBlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipBlanksFloor)->Unit(benchmark::kMillisecond);
