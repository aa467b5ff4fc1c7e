// The floor of a checker run: opens the files a checker opens, reads each
// once in 64 KiB chunks, converts every white-space separated token with
// std::from_chars (with --plain, a plain loop over its digits), and writes a
// file of the grade file's size. Nothing of the kit is in it; it is linked
// statically.
// Usage: floor_reader [--plain] <output file> <output bytes> <input file>...
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "number_floor.h"

namespace {

char buf[1 << 16];

void read_numbers(const char* path, bench::NumberFloor& numbers) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return;
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) numbers.feed(buf, static_cast<size_t>(got));
    numbers.finish();
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    const bool plain = argc > 1 && std::string(argv[1]) == "--plain";
    argc -= plain, argv += plain;
    if (argc < 3) return 2;
    bench::NumberFloor numbers(plain);
    for (int i = 3; i < argc; ++i) read_numbers(argv[i], numbers);
    const size_t size = std::strtoul(argv[2], nullptr, 10);
    std::string out(size, ' ');
    if (size > 0) out[0] = static_cast<char>('0' + (numbers.sum & 7));  // the sum is used
    const int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 1;
    return close(fd) == 0 ? 0 : 1;
}
