/*
 * Advances the test loop by ATC; DONE closes files only when ATC equals TCASE.
 */
#include "driver.h"

#include "platform.h"
#include "results.h"
#include "testfiles.h"

bool DOTEST() {
    if (ATC > 0) CLOSEALL();
    ++ATC;
    return OPENALL();
}

void DONE() {
    if (ATC == TCASE) CLOSEALL();
    WRITEGRD();
    platform::exit_process(0);
}
