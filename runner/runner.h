// Runs a contestant's program on one test: in the sandbox, or (trusted
// programs only) directly.
#pragma once

#include <cstdint>
#include <string>

#include "evidence.h"
#include "fd.h"
#include "run_limits.h"

struct RunFiles {
    std::string task;
    int input = -1;    // the test input, open for reading
    int program = -1;  // <task>.exe, open for reading
    std::string spool_dir;  // where the standard output is kept during the run: the contestant's directory
};

struct Run {
    Evidence evidence;
    Fd output;                // the output to copy, read from its start; none when the program left none
    std::string output_from;  // "file" (<task>.ki of the working directory), "stdout", or empty
    uint64_t output_bytes = 0;
};

class Runner {
public:
    virtual ~Runner() = default;
    virtual Run run(const RunFiles& files) = 0;
    virtual bool sandboxed() const = 0;
};

// The machine cannot run the program as asked; the message says what to install or enable.
struct Unavailable {
    std::string what;
};

// The working directory of one run, before and after it.
namespace workspace {

// Copies the test input in as <task>.be (mode 0644) and the program as
// <task>.exe (mode 0755); returns <task>.be opened for reading, the
// program's standard input. Throws files::Error.
Fd stock(const std::string& work, const RunFiles& files);
// The program alone, for a run whose input is bound in (input_bind.h).
void stock_program(const std::string& work, const RunFiles& files);

// After the run, the output: the regular file <task>.ki the program left in
// its working directory, else its standard output; anything else of that
// name (a link, a directory) means no output. Sets output_over when it is
// above the output limit.
void take_output(const std::string& work, const std::string& task, int stdout_file, const kit::RunLimits& limits, Run& run);

}  // namespace workspace
