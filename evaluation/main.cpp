// The checker main program: start-up, one EVAL per test whose files opened, end.
#include "contest.h"
#include "driver.h"
#include "platform.h"
#include "results.h"
#include "checker.h"

int main(int argc, char** argv) {
    platform::init();
    INIT(argc, argv);
    const int16_t n = TCASE;
    for (int16_t T = 1; T <= n; ++T)
        if (DOTEST()) EVAL();
    DONE();
}
