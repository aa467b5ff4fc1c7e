#include "contest.h"

#include "binfile.h"
#include "contest_file.h"
#include "driver.h"
#include "iostatus.h"
#include "library_messages.h"
#include "platform.h"
#include "results.h"
#include "textin.h"

void INIT(int argc, char** argv) {
    TESTDIR = cut255(argc > 1 ? argv[1] : "");
    TNAME = cut255(argc > 2 ? argv[2] : "");
    // An old grade file, maybe planted, must not outlive a run that ends early.
    REMOVEGRD();

    const Contest contest = scan_contest(cut255(TESTDIR + platform::PATH_SEP + "verseny.dat"), TNAME);
    if (contest.fault) {
        if (contest.fault->code == CONTEST_NOT_OPENED) {
            platform::write_stdout("verseny.dat file does not exist\r\n");
            platform::exit_process(CONTEST_NOT_OPENED);
        }
        fail_run(contest.fault->code, contest.fault->offset);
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
    exe.open(cut255(TNAME + ".exe"));
    if (io_result() != 0) {
        set_message(1, 1, MSG_NO_EXE);
        DONE();
    }
    exe.close();
    fatal_check();
    ATC = 0;
}
