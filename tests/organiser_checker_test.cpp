// Organisers' own checkers graded by contest, end to end: both protocols
// with every way a checker can end, contest.toml's checker keys and their
// errors, contest check on the reference outputs, and the fingerprint that
// follows the checker's program and options. The checkers are shell scripts.
#ifndef _WIN32
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

const std::string CONTEST = e2e::program("contest");

// A contest directory "k" of one-test tasks whose answer is 3, and contestant
// ann, whose programs echo the test input.
class Contest : public e2e::Sandbox {
public:
    struct Task {
        std::string name, toml, checker;  // checker: the script of checkers/<name>, if any
        int crits = 1;
    };
    explicit Contest(const std::vector<Task>& tasks) {
        std::string dat = std::to_string(tasks.size()) + "\n", toml;
        for (const Task& t : tasks) {
            dat += t.name + "\n1.0\n1\n" + std::to_string(t.crits) + "\n" + std::string(t.crits == 1 ? "1\n" : "1\n1\n");
            toml += "[tasks." + t.name + "]\n" + t.toml + "\n";
            put("k/tests/" + t.name + ".be1", "3\n");
            put("k/tests/" + t.name + ".ki1", "3\n");
            program(t.name, "cat");
            if (!t.checker.empty()) script("k/checkers/" + t.name, t.checker);
        }
        put("k/tests/verseny.dat", e2e::crlf(dat));
        put("k/contest.toml", toml);
    }
    void script(const std::string& rel, const std::string& body) const {
        put(rel, "#!/bin/sh\n" + body + "\n");
        chmod(path(rel).c_str(), 0755);
    }
    void program(const std::string& task, const std::string& body) const { script("k/contestants/ann/" + task + ".exe", body); }
    e2e::Result contest(std::vector<std::string> args) const {
        args.push_back(path("k"));
        return run(CONTEST, args);
    }
    // The grade file of ann's task without its times line.
    std::string grades(const std::string& task) const {
        const std::string g = get("k/contestants/ann/" + task + ".grd");
        return g.substr(0, g.rfind("\r\n", g.size() - 3) + 2);
    }
};

// A task graded by checkers/<name> in testlib's protocol.
std::string testlib(const std::string& name, const std::string& extra = "") {
    return "checker_program = \"checkers/" + name + "\"\nprotocol = \"testlib\"\n" + extra;
}

struct Case {
    const char* name;
    const char* protocol;  // "testlib" or "kattis"
    std::string script;
    std::string grade;   // the grade file's grade and message lines, or
    std::string failed;  // what the failed unit says after "failed on test 1: "
    const char* limits = "";
};

// What to write as the message: an argument of printf (octal escapes, no % signs).
std::string say(const char* protocol, const std::string& text) {
    return std::string("printf '") + text + "' " + (std::string(protocol) == "kattis" ? "> \"$3\"judgemessage.txt" : ">&2");
}

TEST(OrganiserChecker, EveryWayACheckerEndsInBothProtocols) {
    const std::string long_x = "$(head -c 100000 /dev/zero | tr '\\0' x)";
    std::vector<Case> cases;
    for (const char* p : {"testlib", "kattis"}) {
        const bool k = std::string(p) == "kattis";
        const std::string wa = k ? "43" : "1";
        // Accepted only when it ran as an unprivileged uid with the protocol's files.
        const std::string right = k ? "[ \"$(cat)\" = \"$(cat answer)\" ] && [ \"$1 $2 $3\" = 'input answer feedback/' ] && [ \"$(id -u)\" != 0 ] && exit 42; exit 43"
                                    : "cmp -s \"$2\" \"$3\" && [ \"$1\" = input ] && [ \"$(id -u)\" != 0 ] && exit 0; exit 1";
        cases.push_back({"accept", p, right, "  1\r\n 1.1 HELYES\r\n", ""});
        cases.push_back({"wrong", p, say(p, "wrong answer expected 3, found 4\\n") + "; exit " + wa,
                         "  0\r\n 1.1 HIBA: wrong answer expected 3, found 4\r\n", ""});
        cases.push_back({"silent", p, "exit " + wa, "  0\r\n 1.1 HIBA: Hib\xA0s kimenet\r\n", ""});
        // Not UTF-8, a character code page 852 lacks (the euro sign), é (0x82), and line ends inside.
        cases.push_back({"notutf", p, say(p, "  bad \\377\\376 \\303\\251 \\342\\202\\254\\r\\nline\\ttwo\\n") + "; exit " + wa,
                         "  0\r\n 1.1 HIBA: bad ?? \x82 ? line two\r\n", ""});
        cases.push_back({"huge", p, say(p, "%s") + " \"" + long_x + "\"; exit " + wa,
                         "  0\r\n 1.1 HIBA: " + std::string(74, 'x') + "\r\n", ""});
        cases.push_back({"toolong", p, say(p, "%s") + " \"" + long_x + "\"; exit " + wa, "",
                         "exceeded its output limit of 64 KiB", "checker_limits = { output_kib = 64 }\n"});
        cases.push_back({"crash", p, "kill -SEGV $$", "", "was ended by signal 11 (Segmentation fault)"});
        cases.push_back({"sleeps", p, "sleep 20", "", "exceeded its wall time limit of 300 ms", "checker_limits = { wall_ms = 300 }\n"});
        cases.push_back({"spins", p, "while :; do :; done", "", "exceeded its CPU time limit of 200 ms",
                         "checker_limits = { cpu_ms = 200 }\n"});
        cases.push_back({"unknown", p, say(p, "what?") + "; exit 7", "",
                         "ended with exit code 7, which " + std::string(k ? "the Kattis protocol does not have (42 or 43)"
                                                                            : "testlib's protocol does not have (0, 1, 2 or 3)") +
                             ": what?"});
        if (k) {
            // A Kattis validator's 0 is no verdict: a script that ended by mistake.
            cases.push_back({"zero", p, "exit 0", "", "ended with exit code 0, which the Kattis protocol does not have (42 or 43)"});
        } else {
            cases.push_back({"presentation", p, say(p, "wrong output format Expected integer\\n") + "; exit 2",
                             "  0\r\n 1.1 HIBA: wrong output format Expected integer\r\n", ""});
            cases.push_back({"fails", p, say(p, "FAIL the answer file is bad\\n") + "; exit 3", "",
                             "said it failed (testlib exit code 3): FAIL the answer file is bad"});
        }
    }
    std::vector<Contest::Task> tasks;
    for (const Case& c : cases) {
        const std::string name = std::string(c.protocol) + "_" + c.name;
        tasks.push_back({name, "checker_program = \"checkers/" + name + "\"\nprotocol = \"" + c.protocol + "\"\n" + c.limits, c.script});
    }
    Contest k(tasks);
    const e2e::Result r = k.contest({"grade"});
    for (const Case& c : cases) {
        const std::string name = std::string(c.protocol) + "_" + c.name;
        if (c.failed.empty()) {
            EXPECT_NE(r.out.find("ann/" + name + ": graded\n"), std::string::npos) << name << "\n" << r.out;
            EXPECT_EQ(k.grades(name), c.grade) << name;
        } else {
            EXPECT_NE(r.out.find("ann/" + name + ": FAILED: the checker checkers/" + name + " failed on test 1: " + c.failed),
                      std::string::npos)
                << name << "\n" << r.out;
            EXPECT_FALSE(k.exists("k/contestants/ann/" + name + ".grd")) << name;
        }
    }
    EXPECT_EQ(r.status, 1);
}

// The checker runs in the sandbox: it sees the system's programs (a Python
// checker runs) and the test's files, and no other file of the machine: not
// the contest's tests by their path, not /etc/passwd.
TEST(OrganiserChecker, ACheckerSeesNothingButItsFilesAndTheSystemsPrograms) {
    Contest k({{"py", testlib("py"), ""}, {"peek", testlib("peek", "checker_args = [\"TESTS\"]\n"), ""}});
    k.put("k/checkers/py", "#!/usr/bin/python3\nimport sys\n"
                           "sys.exit(0 if open(sys.argv[2]).read() == open(sys.argv[3]).read() else 1)\n");
    chmod(k.path("k/checkers/py").c_str(), 0755);
    // Accepted only when no file outside what it was given can be read.
    k.script("k/checkers/peek", "for f in \"$4/py.ki1\" /etc/passwd; do\n"
                                "  if cat \"$f\" > /dev/null 2>&1; then echo \"read $f\" >&2; exit 1; fi\n"
                                "done");
    std::string toml = k.get("k/contest.toml");
    k.put("k/contest.toml", toml.replace(toml.find("TESTS"), 5, k.path("k/tests")));
    const e2e::Result r = k.contest({"grade"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(k.grades("py"), "  1\r\n 1.1 HELYES\r\n");
    EXPECT_EQ(k.grades("peek"), "  1\r\n 1.1 HELYES\r\n");
}

// The library's rules for what is not there: no program, no output (a run
// that ended with an outcome code), a short time file.
TEST(OrganiserChecker, MissingFilesAreGradedAsTheKitsCheckersGradeThem) {
    Contest k({{"sum", testlib("sum"), "exit 0"}, {"late", testlib("late"), "exit 0"}, {"none", testlib("none"), "exit 0"}});
    k.program("late", "sleep 5");
    k.remove("k/contestants/ann/none.exe");
    k.put("k/contest.toml", "[limits]\nwall_ms = 300\n" + k.get("k/contest.toml"));
    const e2e::Result r = k.contest({"grade"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(k.get("k/contestants/ann/late.grd"), "  0\r\n 1.1 HIBA: Nincs output \xE1llom\xE1ny\r\n-3 \r\n");
    EXPECT_EQ(k.get("k/contestants/ann/none.grd"), "  0\r\n 1.1 HIBA: nincs EXE \xE1llom\xE1ny!\r\n-1 \r\n");
    EXPECT_EQ(k.grades("sum"), "  1\r\n 1.1 HELYES\r\n");
}

TEST(OrganiserChecker, ConfigurationErrorsNameTheLineAndKey) {
    const struct {
        std::string toml, report;
    } cases[] = {
        {"checker_program = \"checkers/x\"\n", "line 2: tasks.sum.protocol: missing: how checker_program is run, \"testlib\" or \"kattis\""},
        {testlib("x", "checker = \"chk_answer\"\n"),
         "line 2: tasks.sum.checker_program: a task has one checker: either checker (a kit checker) or checker_program (yours), not both"},
        {"checker_program = \"checkers/x\"\nprotocol = \"icpc\"\n",
         "line 3: tasks.sum.protocol: unknown protocol \"icpc\" (expected \"testlib\" or \"kattis\")"},
        {"checker = \"chk_answer\"\nprotocol = \"kattis\"\n",
         "line 3: tasks.sum.protocol: belongs to checker_program, an organiser's checker; this task names a kit checker"},
        {"checker = \"chk_answer\"\ncompare = { abs = 1 }\n",
         "line 3: tasks.sum.compare: the options of chk_compare; this task's checker is chk_answer"},
        {"checker = \"chk_compare\"\ncompare = { abs = -1 }\n", "line 3: tasks.sum.compare.abs: must be a real number, 0 or more"},
        {"checker = \"chk_compare\"\ncompare = { mode = \"words\" }\n",
         "line 3: tasks.sum.compare.mode: unknown mode \"words\" (expected \"tokens\", \"lines\" or \"bytes\")"},
        {"checker = \"chk_compare\"\ncompare = { mode = \"lines\", rel = 0.1 }\n",
         "line 3: tasks.sum.compare: abs and rel compare numbers in the tokens mode only"},
        {"checker = \"chk_compare\"\ncompare = { case = true }\n",
         "line 3: tasks.sum.compare.case: unknown key (expected mode, abs, rel or ignore_case)"},
        {testlib("x", "checker_limits = { cpu_ms = 0 }\n"), "line 4: tasks.sum.checker_limits.cpu_ms: must be a whole number from 1 to 600000"},
        {testlib("x", "checker_args = [1]\n"), "line 4: tasks.sum.checker_args: must be an array of strings"},
        {"model = \"m\"\n", "line 1: tasks.sum.checker: missing: the checker that grades the task, e.g. checker = \"chk_answer\", "
                            "or checker_program = \"checkers/check.py\" with protocol = \"testlib\" or \"kattis\""},
    };
    for (const auto& c : cases) {
        Contest k({{"sum", c.toml, ""}});
        const e2e::Result r = k.contest({"check"});
        EXPECT_EQ(r.out, "contest.toml: " + c.report + "\n") << c.toml;
        EXPECT_EQ(r.status, 1);
    }
}

// contest check grades the reference outputs with every kind of checker, and
// warns of criteria the checker does not grade.
TEST(OrganiserChecker, CheckGradesTheReferenceOutputsWithEachKind) {
    Contest k({{"kit", "checker = \"chk_compare\"\ncompare = { mode = \"lines\", ignore_case = true }\n", ""},
               {"tl", testlib("tl"), "cmp -s \"$2\" \"$3\""},
               {"kt", "checker_program = \"checkers/kt\"\nprotocol = \"kattis\"\n", "exit 42", 2}});
    e2e::Result r = k.contest({"check"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "warning: contest.toml: line 9: tasks.kt: verseny.dat gives the task 2 criteria, but an organiser's checker "
              "grades 1 criterion: the criteria beyond score 0 always\n"
              "kit: chk_compare, 1 test, 1 criterion, 1 points; the reference outputs score\n"
              "tl: checkers/tl, 1 test, 1 criterion, 1 points; the reference outputs score\n"
              "kt: checkers/kt, 1 test, 2 criteria, 2 points; the reference outputs score\n");
    // A checker that rejects the reference output, and one that fails on it.
    k.script("k/checkers/tl", "echo 'wrong answer no' >&2; exit 1");
    k.script("k/checkers/kt", "echo 'cannot read' >&2; exit 1");
    r = k.contest({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("tests/tl.ki1: the reference output of test 1, graded by checkers/tl as a contestant's, gets "
                         "criterion 1 wrong: HIBA: wrong answer no\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("tests/kt.ki1 or tests/kt.be1: test 1 of task \"kt\" is malformed: the checker checkers/kt failed on "
                         "test 1: ended with exit code 1, which the Kattis protocol does not have (42 or 43): cannot read\n"),
              std::string::npos)
        << r.out;
}

// A unit is graded again when its checker's program or options change, and only then.
TEST(OrganiserChecker, TheFingerprintFollowsTheCheckersProgramAndOptions) {
    Contest k({{"tl", testlib("tl", "checker_args = [\"--strict\"]\n"), "[ \"$4\" = --strict ]"},
               {"cmp", "checker = \"chk_compare\"\ncompare = { abs = 0.5 }\n", ""}});
    k.program("cmp", "echo 3.4");
    EXPECT_EQ(k.contest({"grade"}).status, 0);
    EXPECT_EQ(k.grades("tl"), "  1\r\n 1.1 HELYES\r\n");
    EXPECT_EQ(k.grades("cmp"), "  1\r\n 1.1 HELYES\r\n");
    EXPECT_EQ(k.contest({"grade"}).out.rfind("0 of 2 units to grade", 0), 0u);
    k.script("k/checkers/tl", "exit 1");
    std::string t = k.get("k/contest.toml");
    k.put("k/contest.toml", t.replace(t.find("abs = 0.5"), 9, "abs = 0.1"));
    const e2e::Result r = k.contest({"grade"});
    EXPECT_EQ(r.out.rfind("2 of 2 units to grade", 0), 0u) << r.out;
    EXPECT_EQ(k.grades("tl"), "  0\r\n 1.1 HIBA: Hib\xA0s kimenet\r\n");
    EXPECT_EQ(k.grades("cmp").substr(0, 14), "  0\r\n 1.1 HIBA");
}

}  // namespace
#endif
