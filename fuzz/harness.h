// Runs parts of the kit inside a fuzz target's process: files in a private
// scratch directory, the library's state reset between inputs, and the end of
// a run (exit_process) caught as an exception instead of ending the process.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace fuzz {

// Thrown by the exit handler: the run ended with this exit status.
struct ProcessEnded {
    int status;
};

// Once per process: a scratch directory as the current directory, standard
// output to /dev/null (run-time error reports), the exit handler installed.
void init();

// Writes a file in the current directory.
void put(const std::string& name, const std::string& bytes);

// Clears the I/O status and the task record, as at program start.
void reset_library();

// Runs f; returns -1 when it returned, else the exit status it ended with.
template <class F>
int run(F&& f) {
    try {
        f();
        return -1;
    } catch (const ProcessEnded& e) {
        return e.status;
    }
}

// A property of the kit does not hold: print it and crash, so that the fuzzer
// keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_ASSERT(cond) \
    do {                   \
        if (!(cond)) ::fuzz::fail(#cond); \
    } while (0)
