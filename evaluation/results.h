// The run's state: the command line, the task record with its results
// table, the current test; and the grade file printed from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table_limits.h"

// Tables are indexed from 1: [row][test] with rows 1..MAXCRIT, tests 1..MAXTEST.
struct TaskRecord {
    double REALPARAM = 0;
    int16_t CRITS = 0;
    int16_t TESTS = 0;
    int16_t POINTS[MAXCRIT + 1][MAXTEST + 1] = {};
    int16_t GRADES[MAXCRIT + 1][MAXTEST + 1] = {};
    std::string MSGS[MAXCRIT + 1][MAXTEST + 1];
    int32_t TIMES[MAXTEST + 1] = {};
};

extern std::string TESTDIR;  // first argument: where verseny.dat and the test files lie
extern std::string TNAME;    // second argument: the task name
extern TaskRecord TASK;
extern int16_t ATC;    // current test: 0 before the first, then 1, 2, ...
extern int16_t TCASE;  // number of tests to run

// Sets MSGS[row][test] to the first 80 bytes of text; cells outside the
// table are ignored, so no caller can write beyond it.
void set_message(int row, int test, std::string_view text);

// Removes whatever stands under the name TNAME.grd (never following a link),
// so that no grade file but this run's can be found after it; when the name
// cannot be freed (a directory, no permission) the run ends at once.
void REMOVEGRD();

// Writes TNAME.grd from the results table: under a temporary name, which the
// whole file then takes. A failure ends the run and leaves no file behind.
void WRITEGRD();
