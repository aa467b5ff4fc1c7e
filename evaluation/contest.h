// Start-up: the command line, the contest description and the contestant's program.
#pragma once

// Loads the task's block of TESTDIR/verseny.dat into TASK and checks for
// TNAME.exe; ends the process when the description cannot be opened or is
// malformed, or (through DONE) when the contestant's program is missing.
void INIT(int argc, char** argv);
