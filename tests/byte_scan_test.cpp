// The reader's wide scanning loops against a plain byte loop, from every
// start and end in buffers of white space, line ends and bytes that differ
// from them in one bit (where a word-wide comparison could go wrong).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "byte_scan.h"

namespace {

using Scan = size_t (*)(const unsigned char*, size_t, size_t);

size_t plain_skip_white(const unsigned char* d, size_t p, size_t n) {
    while (p < n && (d[p] == ' ' || d[p] == '\t' || d[p] == '\r' || d[p] == '\n')) ++p;
    return p;
}

size_t plain_find_line_end(const unsigned char* d, size_t p, size_t n) {
    while (p < n && d[p] != '\r' && d[p] != '\n') ++p;
    return p;
}

// Buffers of 200 bytes: mostly the given common byte, some others at random,
// so that both long runs and early stops occur.
std::vector<std::vector<unsigned char>> buffers(unsigned char common) {
    const unsigned char others[] = {' ', '\t', '\r', '\n', 'x', 0x00, 0x1A, 0xA0, 0x89, 0x8A, 0x8D, 0x21, 0x0B, 0x0C, 0xFF};
    std::vector<std::vector<unsigned char>> all;
    uint32_t state = 12345;
    for (unsigned rarity : {4u, 40u, 400u}) {
        for (int k = 0; k < 20; ++k) {
            std::vector<unsigned char> b(200, common);
            for (unsigned char& c : b) {
                state = state * 1103515245 + 12345;
                if ((state >> 16) % rarity == 0) c = others[(state >> 8) % sizeof others];
            }
            all.push_back(b);
        }
    }
    return all;
}

void expect_same(Scan scan, Scan plain, unsigned char common, const char* what) {
    for (const std::vector<unsigned char>& b : buffers(common))
        for (size_t n : {b.size(), b.size() - 1, size_t{70}, size_t{17}})
            for (size_t p = 0; p <= n; ++p)
                ASSERT_EQ(scan(b.data(), p, n), plain(b.data(), p, n)) << what << " from " << p << " to " << n;
}

TEST(ByteScan, WideLoopsFindWhatAByteLoopFinds) {
    for (unsigned char common : {' ', '\t', '\n', 'x'}) {
        expect_same(byte_scan::words::skip_white, plain_skip_white, common, "words::skip_white");
        expect_same(byte_scan::words::find_line_end, plain_find_line_end, common, "words::find_line_end");
#ifdef KIT_SCAN_SSE2
        expect_same(byte_scan::sse2::skip_white, plain_skip_white, common, "sse2::skip_white");
        expect_same(byte_scan::sse2::find_line_end, plain_find_line_end, common, "sse2::find_line_end");
#endif
    }
}

}  // namespace
