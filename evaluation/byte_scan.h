// The reader's scanning loops over a buffer of bytes: white space and line
// ends. On x86-64 they look at 16 bytes at a time with SSE2, which every such
// processor has; elsewhere at 8 bytes at a time in a 64-bit word. Both kinds
// are compiled where SSE2 is there, so that the tests compare them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIT_SCAN_SSE2 1
#endif

namespace byte_scan {

// Blank, tab, CR or LF: one table look-up.
struct WhiteTable {
    bool white[256] = {};
    constexpr WhiteTable() {
        for (unsigned char c : {' ', '\t', '\r', '\n'}) white[c] = true;
    }
};
inline constexpr WhiteTable WHITE;

inline bool is_white(unsigned char c) { return WHITE.white[c]; }

inline bool is_line_end(unsigned char c) { return c == '\r' || c == '\n'; }

// The byte loops that finish every scan.
inline size_t white_tail(const unsigned char* d, size_t p, size_t n) {
    while (p < n && is_white(d[p])) ++p;
    return p;
}

inline size_t line_end_tail(const unsigned char* d, size_t p, size_t n) {
    while (p < n && !is_line_end(d[p])) ++p;
    return p;
}

// Eight bytes at a time in a 64-bit word, on any processor.
namespace words {

// 0x80 in every byte of x that is zero, 0 elsewhere (exact, no carries across bytes).
inline uint64_t zero_bytes(uint64_t x) {
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

inline uint64_t bytes_equal(uint64_t x, unsigned char c) { return zero_bytes(x ^ (0x0101010101010101ULL * c)); }

inline uint64_t word_at(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline bool all_white(uint64_t x) {
    const uint64_t w = bytes_equal(x, ' ') | bytes_equal(x, '\t') | bytes_equal(x, '\r') | bytes_equal(x, '\n');
    return w == 0x8080808080808080ULL;
}

// The first byte at or after p, before n, that is not white space; n when none is.
inline size_t skip_white(const unsigned char* d, size_t p, size_t n) {
    const uint64_t blanks = 0x2020202020202020ULL;
    while (p + 32 <= n && ((word_at(d + p) ^ blanks) | (word_at(d + p + 8) ^ blanks) | (word_at(d + p + 16) ^ blanks) |
                           (word_at(d + p + 24) ^ blanks)) == 0)
        p += 32;  // long runs of blanks
    while (p + 8 <= n && all_white(word_at(d + p))) p += 8;
    return white_tail(d, p, n);
}

// The first CR or LF at or after p, before n; n when there is none.
inline size_t find_line_end(const unsigned char* d, size_t p, size_t n) {
    while (p + 8 <= n) {
        const uint64_t w = word_at(d + p);
        if (bytes_equal(w, '\r') | bytes_equal(w, '\n')) break;  // the byte loop finds which
        p += 8;
    }
    return line_end_tail(d, p, n);
}

}  // namespace words

#ifdef KIT_SCAN_SSE2

// Sixteen bytes at a time with SSE2.
namespace sse2 {

// A bit for each of the 16 bytes at p that is white space.
inline unsigned white_mask(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const __m128i tab = _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'));
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(blank, tab), _mm_or_si128(cr, lf))));
}

// A bit for each of the 16 bytes at p that is CR or LF.
inline unsigned line_end_mask(const unsigned char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, lf)));
}

inline unsigned lowest_bit(unsigned m) { return static_cast<unsigned>(__builtin_ctz(m)); }

// True when the 64 bytes at p are all blanks.
inline bool blanks64(const unsigned char* p) {
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i* q = reinterpret_cast<const __m128i*>(p);
    const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(q), blank);
    const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(q + 1), blank);
    const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(q + 2), blank);
    const __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(q + 3), blank);
    return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) == 0xFFFF;
}

// True when the 32 bytes at p are all white space.
inline bool white32(const unsigned char* p) { return (white_mask(p) & white_mask(p + 16)) == 0xFFFF; }

inline size_t skip_white(const unsigned char* d, size_t p, size_t n) {
    while (p + 64 <= n && blanks64(d + p)) p += 64;  // long runs of blanks
    while (p + 32 <= n && white32(d + p)) p += 32;
    while (p + 16 <= n) {
        const unsigned m = white_mask(d + p);
        if (m != 0xFFFF) return p + lowest_bit(~m);
        p += 16;
    }
    return white_tail(d, p, n);
}

inline size_t find_line_end(const unsigned char* d, size_t p, size_t n) {
    while (p + 16 <= n) {
        if (const unsigned m = line_end_mask(d + p)) return p + lowest_bit(m);
        p += 16;
    }
    return line_end_tail(d, p, n);
}

}  // namespace sse2

using sse2::find_line_end;
using sse2::skip_white;

#else

using words::find_line_end;
using words::skip_white;

#endif

}  // namespace byte_scan
