// The test loop's steps: one test at a time, and the end of the run.
#pragma once

// Closes the previous test's files, advances ATC and opens the new test's
// files; true when all four opened.
bool DOTEST();

// Closes the last test's files, writes the grade file and ends the process
// with exit status 0.
[[noreturn]] void DONE();
