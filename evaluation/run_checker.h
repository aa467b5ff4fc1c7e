// The run of a checker: start-up, one EVAL per test whose files opened, end.
#pragma once

// argv[1] is the test directory and argv[2] the task name, as INIT takes
// them. A checker with options of its own takes them off first, in a main
// program of its own, and hands the rest on.
[[noreturn]] void run_checker(int argc, char** argv);
