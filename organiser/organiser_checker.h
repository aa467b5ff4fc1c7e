// Running an organiser's checker program on one test, and what its end
// means in its protocol (testlib's exit codes, or the Kattis output
// validator's). The checker reads the contestant's output, which is hostile:
// it runs in kitrun's tool mode (tool_run.h), in the sandbox of the unit's
// runner slot (or as the slot's uid with --no-sandbox), with limits on CPU,
// wall time, memory and output, and sees nothing of the machine but the
// system's programs and the test's files handed to it.
#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "outcome.h"
#include "platform.h"
#include "process.h"

namespace contest {

// A fresh scratch directory (root's own when contest runs as root) for one
// run of the checker: copies of its program and the test's files, handed to
// kitrun from here, and what the checker leaves in its feedback directory.
// Removed with everything in it when it goes.
class CheckerScratch {
public:
    CheckerScratch();  // throws std::runtime_error
    ~CheckerScratch();
    CheckerScratch(const CheckerScratch&) = delete;
    CheckerScratch& operator=(const CheckerScratch&) = delete;

    // Copies a regular file into the scratch directory under the name `as`;
    // false when there is no file of that name. Throws kit::FileProblem for
    // a name that leads to anything else (with REFUSE, also a link).
    bool take(const std::string& from, const std::string& as, platform::Links links) const;

    std::string file(const std::string& name) const { return base_ + "/" + name; }
    const std::string& base() const { return base_; }

private:
    std::string base_;
};

// One run of the checker on the files of the scratch directory: "input",
// "output", "answer", and its program copied in as "checker".
struct CheckerCall {
    std::string program;             // the checker's program file
    Protocol protocol = Protocol::TESTLIB;
    std::vector<std::string> args;   // after the protocol's own
    CheckerLimits limits;
    // Where it runs: kitrun, the unit's runner slot and the locks handed to
    // kitrun (the slot's first, as descriptor 3), without the sandbox when asked.
    std::string runner;
    int slot = 0;
    std::vector<int> locks;
    bool no_sandbox = false;
};

struct CheckerEnd {
    Finished runner;            // kitrun's own end
    bool started = false;
    std::string start_problem;  // why it did not start
    int status = -1;            // exit status, when it exited
    int signal = 0;             // the signal that ended it
    outcome::Code limit = outcome::OK;  // the limit it was stopped at: TIME_LIMIT, WALL_LIMIT, MEMORY_LIMIT, OUTPUT_LIMIT
    std::string said;           // its message: standard error (testlib) or feedback/judgemessage.txt (Kattis), first bytes
};

// Runs the checker once on the files of the scratch directory; the one place
// that starts an organiser's checker.
CheckerEnd run_checker_program(const CheckerCall& call, const CheckerScratch& scratch);

enum class Verdict { ACCEPTED, WRONG, FAILED };

struct Judgement {
    Verdict verdict;
    std::string message;  // UTF-8: the checker's message (WRONG), or what went wrong with it (FAILED)
};

// What the checker's end means in its protocol: a wrong or badly formatted
// answer is WRONG; a checker that failed, crashed, ran out of a limit or
// ended with a code its protocol does not have is FAILED.
Judgement judge(Protocol protocol, const CheckerEnd& end, const CheckerLimits& limits);

}  // namespace contest
