// The start-up over an arbitrary contest description, then the rest of the run
// (every test's files missing) up to the grade file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "contest.h"
#include "driver.h"
#include "harness.h"
#include "results.h"

namespace {

size_t count_lines(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '\r' && s[i + 1] == '\n') ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    fuzz::put("t.exe", "MZ");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::put("verseny.dat", std::string(reinterpret_cast<const char*>(data), size));
    std::remove("t.grd");
    fuzz::reset_library();
    char prog[] = "chk", dir[] = ".", task[] = "t";
    char* argv[] = {prog, dir, task, nullptr};
    const int status = fuzz::run([&] {
        INIT(3, argv);
        for (int16_t T = 1, n = TCASE; T <= n; ++T) FUZZ_ASSERT(!DOTEST());
        DONE();
    });
    // A malformed description ends the run (106), a task beyond the tables too (201).
    FUZZ_ASSERT(status == 0 || status == 106 || status == 201);
    if (status != 0) return 0;
    FUZZ_ASSERT(TCASE <= MAXTEST && TASK.CRITS <= MAXCRIT);
    std::ifstream f("t.grd", std::ios::binary);
    const std::string grd((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t crits = TASK.CRITS > 0 ? TASK.CRITS : 0, tests = TCASE > 0 ? TCASE : 0;
    FUZZ_ASSERT(count_lines(grd) == crits + tests * crits + 1);
    return 0;
}
