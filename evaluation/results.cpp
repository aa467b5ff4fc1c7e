#include "results.h"

#include <cinttypes>
#include <cstdio>
#include <random>

#include "iostatus.h"
#include "platform.h"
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

std::string grade_file_name() { return cut255(TNAME + ".grd"); }

// While it is written the grade file has a name of its own in the same
// directory, a new one each run; it takes its name only when whole.
std::string temporary_name(const std::string& grd, uint64_t salt) {
    const size_t dir_end = grd.find_last_of(platform::PATH_SEP == '/' ? "/" : "/\\");
    char name[32];
    std::snprintf(name, sizeof name, "grd-%016" PRIx64 ".tmp", salt);
    return grd.substr(0, dir_end == std::string::npos ? 0 : dir_end + 1) + name;
}

// Creates the temporary file under a name that nothing had: a file or link
// planted under a name tried makes the next name be tried.
void create_temporary(TextOut& f, const std::string& grd, std::string& temp) {
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        temp = temporary_name(grd, static_cast<uint64_t>(random()) << 32 ^ random());
        f.create_new(temp);
        const uint16_t code = io_result();
        if (code == IO_FILE_EXISTS && attempt < 16) continue;
        if (code) io_fail(code, 0);
        return;
    }
}

// The results table as the grade file prints it. A failed write leaves the
// failure pending, and the writes after it do nothing.
void print_table(TextOut& f) {
    const int crits = TASK.CRITS, tests = TCASE;
    for (int r = 1; r <= crits; ++r) {
        for (int t = 1; t <= tests; ++t) f.write(field(TASK.GRADES[r][t], 3));
        f.write("\r\n");
    }
    for (int t = 1; t <= tests; ++t)
        for (int r = 1; r <= crits; ++r)
            f.write(field(t, 2) + "." + std::to_string(r) + " " + TASK.MSGS[r][t] + "\r\n");
    for (int t = 1; t <= tests; ++t) f.write(INTTOSTR(TASK.TIMES[t]) + " ");
    f.write("\r\n");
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

void REMOVEGRD() {
    if (uint16_t code = platform::remove(grade_file_name())) fail_run(code, 0);
}

void WRITEGRD() {
    const std::string name = grade_file_name();
    std::string temp;
    {
        TextOut grd;
        create_temporary(grd, name, temp);
        fatal_check();  // nothing was created
        print_table(grd);
        grd.close();
    }  // after a failure the file is closed here, unflushed
    if (!io_pending())
        if (uint16_t code = platform::rename(temp, name)) io_fail(code, 0);
    if (io_pending()) platform::remove(temp);  // no incomplete grade file under any name
    fatal_check();
}
