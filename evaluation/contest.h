// Start-up: the command line, the contest description and the contestant's program.
#pragma once

#include <string>

extern std::string TESTDIR;  // first argument: where verseny.dat and the test files lie
extern std::string TNAME;    // second argument: the task name

// Loads the task's block of TESTDIR/verseny.dat into TASK and checks for
// TNAME.exe; ends the process when the description cannot be opened or is
// malformed, or (through DONE) when the contestant's program is missing.
void INIT(int argc, char** argv);
