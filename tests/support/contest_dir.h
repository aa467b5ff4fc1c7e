// A contest directory for the organiser's tool's end-to-end tests, with
// contestants whose programs are shell scripts run by the real runner.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace e2e {

inline const std::string CONTEST = program("contest");

// A contest directory "k": task "answer" (chk_answer, 2 tests of 1 point,
// answers 42 and 7) and task "pair" (chk_pair, 1 test, 2 criteria).
class ContestDir : public Sandbox {
public:
    ContestDir() {
        put("k/tests/verseny.dat", crlf("2\nanswer\n1.0\n2\n1\n1 1\npair\n1.0\n1\n2\n2\n3\n"));
        put("k/tests/answer.be1", "42\n");
        put("k/tests/answer.ki1", "42\n");
        put("k/tests/answer.be2", "7\n");
        put("k/tests/answer.ki2", "7\n");
        put("k/tests/pair.be1", "1\n2\n");
        put("k/tests/pair.ki1", "1\n2\n");
        config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"chk_pair\"\n");
    }
    void config(const std::string& toml) const { put("k/contest.toml", toml); }
    // The contest of task "answer" alone.
    void answer_only(const std::string& limits = "") const {
        put("k/tests/verseny.dat", crlf("1\nanswer\n1.0\n2\n1\n1 1\n"));
        config("[tasks.answer]\nchecker = \"chk_answer\"\n" + limits);
    }
    // A contestant's program: a shell script.
    void program(const std::string& who, const std::string& task, const std::string& script) const {
        const std::string rel = "k/contestants/" + who + "/" + task + ".exe";
        put(rel, "#!/bin/sh\n" + script + "\n");
        chmod(path(rel).c_str(), 0755);
    }
    Result contest(std::vector<std::string> args) const {
        args.push_back(path("k"));
        return run(CONTEST, args);
    }
};

inline constexpr char ECHO_INPUT[] = "cat";  // the test input is the answer

}  // namespace e2e
