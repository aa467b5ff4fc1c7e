// Running an organiser's checker program on one test, and what its end
// means in its protocol (testlib's exit codes, or the Kattis output
// validator's). The checker reads the contestant's output, which is hostile:
// it runs as the unit's runner slot's unprivileged uid (when contest runs as
// root) with limits on CPU, wall time, memory and file size, in a scratch
// directory of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "platform.h"

namespace contest {

// A fresh scratch directory for one run of the checker: a directory of
// root's (the run's standard streams) holding the work directory that the
// slot's uid owns, where the checker runs with copies of its program and the
// test's files. Removed with everything in it when it goes.
class CheckerScratch {
public:
    explicit CheckerScratch(int slot);  // throws std::runtime_error
    ~CheckerScratch();
    CheckerScratch(const CheckerScratch&) = delete;
    CheckerScratch& operator=(const CheckerScratch&) = delete;

    // Copies a regular file into the work directory under the name `as`;
    // false when there is no file of that name. Throws kit::FileProblem for
    // a name that leads to anything else (with REFUSE, also a link).
    bool take(const std::string& from, const std::string& as, platform::Links links) const;

    const std::string& base() const { return base_; }
    std::string work() const { return base_ + "/work"; }
    std::optional<unsigned> uid() const { return uid_; }

private:
    std::string base_;
    std::optional<unsigned> uid_;
};

// One run of the checker on the files of `scratch`: "input", "output",
// "answer", and its program copied in as "checker".
struct CheckerCall {
    std::string program;             // the checker's program file
    Protocol protocol = Protocol::TESTLIB;
    std::vector<std::string> args;   // after the protocol's own
    CheckerLimits limits;
};

struct CheckerEnd {
    bool started = false;
    std::string start_problem;  // why it did not start
    int status = -1;            // exit status, when it exited
    int signal = 0;             // the signal that ended it
    bool wall_exceeded = false; // killed at the wall time limit
    std::string said;           // its message: standard error (testlib) or feedback/judgemessage.txt (Kattis), first bytes
};

// Runs the checker once in the scratch directory; the one place that starts an organiser's
// checker, so that it can move into the runner's sandbox by changing this
// function alone. Every process of the slot's uid is ended afterwards.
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
