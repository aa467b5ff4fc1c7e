/*
 * Holds a task's grades, messages and times, indexed from one by callers and from zero in the
 * vectors, and prints them as CR LF lines: one grade row per criterion, one message line per test
 * and criterion, then the times.
 */
#include "grade_table.h"

#include "table_limits.h"

namespace contest {

namespace {

// n right-aligned in a field of the given width; a longer number is written whole.
std::string field(long n, size_t width) {
    std::string s = std::to_string(n);
    // field(7, 3) gives two spaces then 7; field(-12, 2) gives -12 whole.
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

}  // namespace

GradeTable::GradeTable(int c, int t)
    : crits(c), tests(t), grades(c, std::vector<int16_t>(t, 0)), messages(c, std::vector<std::string>(t)), times(t, -1) {}

void GradeTable::message(int row, int test, std::string_view text) {
    // substr keeps at most MAXMSG bytes and the whole text when it is shorter.
    messages[row - 1][test - 1] = std::string(text.substr(0, MAXMSG));
}

std::string grade_file_bytes(const GradeTable& g) {
    std::string out;
    for (int r = 1; r <= g.crits; ++r) {
        for (int t = 1; t <= g.tests; ++t) out += field(g.grades[r - 1][t - 1], 3);
        out += "\r\n";
    }
    for (int t = 1; t <= g.tests; ++t)
        for (int r = 1; r <= g.crits; ++r)
            out += field(t, 2) + "." + std::to_string(r) + " " + g.messages[r - 1][t - 1] + "\r\n";
    // Every time, -1 for a test never run, is followed by a space, the last one too.
    for (int t = 1; t <= g.tests; ++t) out += std::to_string(g.times[t - 1]) + " ";
    return out + "\r\n";
}

}  // namespace contest
