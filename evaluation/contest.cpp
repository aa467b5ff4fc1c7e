#include "contest.h"

#include "binfile.h"
#include "driver.h"
#include "iostatus.h"
#include "platform.h"
#include "results.h"
#include "textin.h"

std::string TESTDIR;
std::string TNAME;

namespace {

TextIn CONTEST;

int32_t read_value_line() {
    int32_t v = read_int(CONTEST);
    skip_line(CONTEST);
    fatal_check();
    return v;
}

// Reads one task block; only a block named TNAME is stored in TASK.
void read_block() {
    std::string name = read_text(CONTEST);
    skip_line(CONTEST);
    fatal_check();
    const bool match = name == TNAME;

    double real = read_real(CONTEST);
    skip_line(CONTEST);
    fatal_check();
    const int16_t tests = low16(read_value_line());
    const int16_t crits = low16(read_value_line());

    if (match) {
        // A task beyond the results table ends the run like malformed test
        // data; blocks of other tasks are read and checked, never stored.
        if (tests > MAXTEST || crits > MAXCRIT) runtime_error(IO_DATA_TOO_LARGE, CONTEST.offset());
        TASK.REALPARAM = real;
        TASK.TESTS = tests;
        TASK.CRITS = crits;
        TCASE = tests;
        for (int t = 1; t <= tests; ++t) TASK.TIMES[t] = -1;
    }
    for (int r = 1; r <= crits; ++r) {
        for (int t = 1; t <= tests; ++t) {
            int16_t points = low16(read_int(CONTEST));
            fatal_check();
            if (match) {
                TASK.POINTS[r][t] = points;
                TASK.GRADES[r][t] = 0;
                TASK.MSGS[r][t].clear();
            }
        }
        skip_line(CONTEST);
        fatal_check();
    }
}

}  // namespace

void INIT(int argc, char** argv) {
    TESTDIR = cut255(argc > 1 ? argv[1] : "");
    TNAME = cut255(argc > 2 ? argv[2] : "");

    CONTEST.open(cut255(TESTDIR + platform::PATH_SEP + "verseny.dat"));
    if (io_result() != 0) {
        platform::write_stdout("verseny.dat file does not exist\r\n");
        platform::exit_process(1);
    }
    const int16_t blocks = low16(read_value_line());
    for (int i = 1; i <= blocks; ++i) read_block();
    CONTEST.close();
    fatal_check();

    BinFile exe;
    exe.open_read_write(cut255(TNAME + ".exe"));
    if (io_result() != 0) {
        set_message(1, 1, "HIBA: nincs EXE \xE1llom\xE1ny!");
        DONE();
    }
    exe.close();
    fatal_check();
    ATC = 0;
}
