// What the benchmarks share: a scratch directory on a tmpfs, and whole
// program runs timed as processes, with the peak memory of the program alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A fresh directory on a tmpfs (/dev/shm where it exists), made before the
// benchmarks start and removed with all it holds when they end. TMPDIR names
// it, so the test support's sandboxes land in it too.
const std::string& scratch();

// Writes a file whole.
void put(const std::string& path, const std::string& bytes);

// One run of a program: its exit status (-1 when it did not end normally),
// wall-clock and processor seconds.
struct Run {
    int status = -1;
    double wall = 0;
    double cpu = 0;
};

// The median of the values (0 for none).
double median(std::vector<double> values);

// Runs argv[0] with the given arguments in directory dir, standard input
// from the file in and standard output to the file out (made or emptied).
Run run(const std::vector<std::string>& argv, const std::string& dir, const std::string& in = "/dev/null",
        const std::string& out = "/dev/null");

// The peak resident memory of one run, in KiB, measured in that process
// alone (through the static launcher); -1 when the run failed.
long peak_kib(const std::vector<std::string>& argv, const std::string& dir);

}  // namespace bench
