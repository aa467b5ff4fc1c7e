#include "results.h"

#include "iostatus.h"
#include "reporting.h"
#include "textin.h"
#include "textout.h"

std::string TESTDIR;
std::string TNAME;
TaskRecord TASK;
int16_t ATC = 0;
int16_t TCASE = 0;

namespace {

bool in_table(int row, int test) { return row >= 1 && row <= MAXCRIT && test >= 1 && test <= MAXTEST; }

// n right-aligned in a field of the given width; a longer number is written whole.
std::string field(int32_t n, size_t width) {
    std::string s = INTTOSTR(n);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

// Each write of the grade file is a checked operation.
void put(TextOut& f, const std::string& bytes) {
    f.write(bytes);
    fatal_check();
}

}  // namespace

void set_message(int row, int test, std::string_view text) {
    if (in_table(row, test)) TASK.MSGS[row][test] = std::string(text.substr(0, MAXMSG));
}

void GRADE(int16_t row, int16_t value) {
    if (in_table(row, ATC)) TASK.GRADES[row][ATC] = value;
}

void WRITEMSG(int16_t row, const std::string& text) { set_message(row, ATC, text); }

std::string INTTOSTR(int32_t n) { return std::to_string(n); }

void WRITEGRD() {
    const int crits = TASK.CRITS, tests = TCASE;
    TextOut grd;
    grd.create(cut255(TNAME + ".grd"));
    fatal_check();
    for (int r = 1; r <= crits; ++r) {
        for (int t = 1; t <= tests; ++t) put(grd, field(TASK.GRADES[r][t], 3));
        put(grd, "\r\n");
    }
    for (int t = 1; t <= tests; ++t)
        for (int r = 1; r <= crits; ++r)
            put(grd, field(t, 2) + "." + std::to_string(r) + " " + TASK.MSGS[r][t] + "\r\n");
    for (int t = 1; t <= tests; ++t) put(grd, INTTOSTR(TASK.TIMES[t]) + " ");
    put(grd, "\r\n");
    grd.close();
    fatal_check();
}
