// The kit's tables: how many tests and criterion rows a task may have, and
// how long a message and a text may be.
#pragma once

#include <cstddef>

constexpr int MAXTEST = 20;          // tests 1..20, suffixes 1..9, a..k
// The suffix of test t in file names is TEX[t - 1].
constexpr char TEX[] = "123456789abcdefghijk";
constexpr int MAXCRIT = 3;           // criterion rows 1..3
constexpr std::size_t MAXMSG = 80;   // bytes of a message that WRITEMSG keeps
constexpr std::size_t MAX_TEXT = 255;  // longest text, token or path
