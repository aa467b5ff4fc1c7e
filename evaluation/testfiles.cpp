#include "testfiles.h"

#include "iostatus.h"
#include "library_messages.h"
#include "platform.h"
#include "results.h"
#include "table_limits.h"
#include "test_streams.h"

JudgeIn TINF, TOUTF;
AnswerIn COUTF;
BinFile TIMEF;
std::string TCS;
std::string TIMEFNAME, COUTFNAME, TINFNAME, TOUTFNAME;

namespace {

// Records why a file of the test did not open; the status is queried, so it is 0 again.
bool failed(const char* stdout_line, std::string_view message) {
    io_result();
    if (stdout_line) platform::write_stdout(std::string(stdout_line) + "\r\n");
    set_message(1, ATC, message);
    return false;
}

}  // namespace

bool OPENALL() {
    TCS = std::string(1, TEX[ATC - 1]);
    const std::string testdir = TESTDIR + platform::PATH_SEP;
    TIMEFNAME = cut255(TNAME + ".st" + TCS);
    COUTFNAME = cut255(TNAME + ".ki" + TCS);
    TINFNAME = cut255(testdir + TNAME + ".be" + TCS);
    TOUTFNAME = cut255(testdir + TNAME + ".ki" + TCS);

    // The time file and the contestant output lie in the contestant's
    // directory: a link there is refused, so it cannot lead to other files.
    TIMEF.open(TIMEFNAME, platform::Links::REFUSE);
    if (io_pending()) return failed("Testlib error: Time file not found", MSG_NO_TIME_FILE);
    const int32_t time = TIMEF.read_record();
    const int32_t second = TIMEF.read_record();
    fatal_check();
    TASK.TIMES[ATC] = second < 0 ? second : time;

    COUTF.open(COUTFNAME, platform::Links::REFUSE);
    if (io_pending()) return failed(nullptr, MSG_NO_OUTPUT);
    TINF.open(TINFNAME);
    if (io_pending()) return failed("Testlib error:Test input not found", MSG_NO_TEST_INPUT);
    TOUTF.open(TOUTFNAME);
    if (io_pending()) return failed("Testlib error:Test outpout not found", MSG_NO_TEST_OUTPUT);
    return true;
}

void CLOSEALL() {
    TIMEF.close();
    io_result();
    COUTF.close();
    io_result();
    TINF.close();
    io_result();
    TOUTF.close();
    io_result();
}
