// One checker's EVAL over an arbitrary test input, reference output and
// contestant output. Input: test input, "\|", reference output, "\|",
// contestant output (a backslash inside a part is written twice).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "harness.h"
#include "iostatus.h"
#include "results.h"
#include "testlib.h"

namespace {

const std::string TASKNAME = FUZZ_TASK;
// Rows the task's EVAL writes; the others keep grade 0 and the empty message.
const int ROWS = TASKNAME == "choice" || TASKNAME == "number" || TASKNAME == "answer" ? 1 : 2;

// The first integer of a file, read on a stream of its own; false when it cannot be read.
bool first_int(const char* name, int32_t& v) {
    TextIn f;
    f.open(name);
    v = read_int(f);
    return io_result() == 0;
}

// True when w is one of the values on the first line of the reference output.
bool accepted(int32_t w) {
    TextIn f;
    f.open("o");
    bool found = false;
    while (!at_eoln(f)) {
        if (read_int(f) == w) found = true;
        if (io_pending()) break;
    }
    io_result();
    return found;
}

void check_rows() {
    bool failed_before = false;
    for (int r = 1; r <= MAXCRIT; ++r) {
        const int16_t g = TASK.GRADES[r][1];
        const std::string& m = TASK.MSGS[r][1];
        FUZZ_ASSERT(g == 0 || g == 1);
        FUZZ_ASSERT((g == 1) == (m == "HELYES"));
        FUZZ_ASSERT(m.empty() || m == "HELYES" || m.rfind("HIBA: ", 0) == 0);
        FUZZ_ASSERT(m.size() <= MAX_MSG);
        // A checker stops at the first row that fails; the pair checker judges its rows apart.
        if ((failed_before && TASKNAME != "pair") || r > ROWS) FUZZ_ASSERT(g == 0 && m.empty());
        if (!m.empty() && g == 0) failed_before = true;
    }
    if (TASK.GRADES[1][1] != 1) return;
    int32_t received, expected;
    FUZZ_ASSERT(first_int("c", received));
    if (TASKNAME == "choice") {
        FUZZ_ASSERT(received >= 1 && received <= 200 && accepted(received));
    } else {
        // Row 1 never grants grade 1 to a first number other than the reference's.
        FUZZ_ASSERT(first_int("o", expected) && received == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::put("i", in.ConsumeRandomLengthString(size));
    fuzz::put("o", in.ConsumeRandomLengthString(size));
    fuzz::put("c", in.ConsumeRemainingBytesAsString());

    fuzz::reset_library();
    TASK.CRITS = MAXCRIT;
    TASK.TESTS = TCASE = ATC = 1;
    TINF.open("i");
    TOUTF.open("o");
    COUTF.open("c");
    FUZZ_ASSERT(io_result() == 0);
    const int status = fuzz::run(EVAL);
    const uint64_t contestant_read = COUTF.offset();
    TINF.close();
    TOUTF.close();
    COUTF.close();
    io_result();
    if (status != -1) {
        // Only malformed test data ends the run, and it is read before the contestant output.
        FUZZ_ASSERT(status == 106 || status == 201);
        FUZZ_ASSERT(contestant_read == 0);
        return 0;
    }
    check_rows();
    return 0;
}
