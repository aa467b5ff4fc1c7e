/*
 * Runs a checker: INIT, then for each of TCASE tests EVAL only when DOTEST succeeds, then DONE.
 */
#include "run_checker.h"

#include "checker.h"
#include "contest.h"
#include "driver.h"
#include "results.h"

void run_checker(int argc, char** argv) {
    INIT(argc, argv);
    const int16_t n = TCASE;
    for (int16_t T = 1; T <= n; ++T)
        if (DOTEST()) EVAL();
    DONE();
}
