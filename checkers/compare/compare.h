// The three ways of comparing a reference output with a contestant output,
// each over a region of both (region.h): the whole outputs, or one line of
// each. Each gives the first difference's message, or nothing.
#pragma once

#include <cstdint>

#include "options.h"
#include "region.h"
#include "report.h"

namespace compare {

// Token by token; white space (blanks, tabs, CRs, LFs) of any amount
// separates them. With tolerances, tokens that are numbers on both sides
// compare as numbers; a token that is a number on one side only differs.
Difference compare_tokens(Region& ref, Region& out, const Options& options);

// Line by line, each line as a whole: blanks and tabs at its end and the
// style of its line end do not count, nor do empty lines at the end.
Difference compare_lines(Region& ref, Region& out, const Options& options);

// One line of each as a whole, the line numbered row in the message.
Difference compare_line(Region& ref, Region& out, const Options& options, int row);

// Byte by byte.
Difference compare_bytes(Region& ref, Region& out);

// ASCII letters in either case are the same byte when the case is ignored.
inline bool same_byte(int a, int b, bool ignore_case) {
    if (a == b) return true;
    if (!ignore_case) return false;
    auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return lower(a) == lower(b);
}

}  // namespace compare
