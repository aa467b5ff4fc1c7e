// The four files of one test: opened in their order, closed after the test.
#pragma once

#include <string>

#include "binfile.h"

extern std::string TCS;  // suffix of the current test in file names
extern std::string TIMEFNAME, COUTFNAME, TINFNAME, TOUTFNAME;
extern BinFile TIMEF;

// Opens the time file (recording the test's time), the contestant output,
// the test input and the reference output of test ATC. On the first file
// that fails, row 1 of the test gets the reason and the result is false.
bool OPENALL();

// Closes the four files; every failure, also one EVAL left pending, is discarded.
void CLOSEALL();
