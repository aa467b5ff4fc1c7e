#include "contest.h"

#include "binfile.h"
#include "contest_file.h"
#include "driver.h"
#include "iostatus.h"
#include "platform.h"
#include "results.h"
#include "textin.h"

std::string TESTDIR;
std::string TNAME;

void INIT(int argc, char** argv) {
    TESTDIR = cut255(argc > 1 ? argv[1] : "");
    TNAME = cut255(argc > 2 ? argv[2] : "");
    // An old grade file, maybe planted, must not outlive a run that ends early.
    REMOVEGRD();

    const Contest contest = read_contest(cut255(TESTDIR + platform::PATH_SEP + "verseny.dat"), TNAME);
    if (contest.fault) {
        if (contest.fault->code == 1) {
            platform::write_stdout("verseny.dat file does not exist\r\n");
            platform::exit_process(1);
        }
        runtime_error(contest.fault->code, contest.fault->offset);
    }
    // The last block of the task's name counts; without one TASK stays empty.
    if (const ContestTask* task = contest.find(TNAME)) {
        TASK.REALPARAM = task->real;
        TASK.TESTS = task->tests;
        TASK.CRITS = task->crits;
        TCASE = task->tests;
        for (int t = 1; t <= task->tests; ++t) TASK.TIMES[t] = -1;
        for (int r = 1; r <= task->crits; ++r)
            for (int t = 1; t <= task->tests; ++t) TASK.POINTS[r][t] = task->points[r - 1][t - 1];
    }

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
