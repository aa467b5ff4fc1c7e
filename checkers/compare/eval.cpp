// chk_compare: the contestant output against the reference output, as tokens
// (numbers within tolerances), as lines or as bytes (options.h). With one
// criterion the whole outputs are compared; with more, criterion row r is
// line r of each, every row judged whatever the others got.
#include <algorithm>

#include "checker.h"
#include "compare.h"
#include "messages.h"
#include "options.h"
#include "results.h"

namespace {

using namespace compare;

void judge(int16_t row, const Difference& d) {
    if (d.empty()) grade_right(row);
    else WRITEMSG(row, d);
}

Difference compare_whole(Region& ref, Region& out, const Options& options) {
    switch (options.mode) {
    case Mode::TOKENS: return compare_tokens(ref, out, options);
    case Mode::LINES: return compare_lines(ref, out, options);
    case Mode::BYTES: return compare_bytes(ref, out);
    }
    return "";
}

Difference compare_row(Region& ref, Region& out, const Options& options, int row) {
    return options.mode == Mode::LINES ? compare_line(ref, out, options, row) : compare_whole(ref, out, options);
}

}  // namespace

void EVAL() {
    const Options& options = OPTIONS;
    const int rows = std::min<int>(TASK.CRITS, MAXCRIT);
    if (rows <= 1) {
        Region ref(TOUTF, Span::WHOLE), out(COUTF, Span::WHOLE);
        judge(1, compare_whole(ref, out, options));
    } else {
        const Span span = options.mode == Mode::BYTES ? Span::BYTE_LINE : Span::LINE;
        for (int16_t row = 1; row <= rows; ++row) {
            // The contestant's output ended before this line: it has no line row.
            const bool absent = COUTF.peek() < 0;
            Region ref(TOUTF, span), out(COUTF, span);
            const Difference d = compare_row(ref, out, options, row);
            judge(row, d.empty() || !absent ? d : no_line(row));
            ref.finish();
            out.finish();
        }
    }
    // A file that could not be read to its end ends the run.
    fatal_check();
}
