// The messages of chk_compare, code page 852 bytes, each within the 80 bytes
// of a message: the first difference, with what was expected and what came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace compare {

// A comparison's verdict: empty when the outputs agree, else its message.
using Difference = std::string;

// What a message shows of a token, a line or a byte: its first bytes (at most
// SHOWN_BYTES) and whether more of it follows.
struct Shown {
    std::string bytes;
    bool continues = false;
};

// Enough to fill a message: more is never shown.
constexpr size_t SHOWN_BYTES = 80;
// A value that differs within its first bytes is shown from its start, else
// from where it differs, after "...".
constexpr uint64_t SHOWN_FROM_START = 10;

// What is counted: tokens, lines or bytes.
enum class Unit { TOKEN, LINE, BYTE };

// "HIBA: <n>. elem: várt <expected>, kapott <received>" (sor, bájt)
Difference differ(Unit unit, uint64_t n, const Shown& expected, const Shown& received);
// "HIBA: kevesebb elem a vártnál, hiányzó <n>. elem: <expected>"
Difference fewer(Unit unit, uint64_t n, const Shown& expected);
// "HIBA: több elem a vártnál, fölösleges <n>. elem: <received>"
Difference more(Unit unit, uint64_t n, const Shown& received);
// "HIBA: nincs <row>. sor"
Difference no_line(int row);

// A byte as a message shows it in the bytes mode: "$0D".
Shown hex_byte(int byte);

}  // namespace compare
