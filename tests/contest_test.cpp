// contest, the organiser's tool, end to end: its configuration errors and
// the problems of the contest data, grading with change detection, a unit
// that fails beside others, the lock, the job list's quoting, an interrupted
// run, and the ranking. The contestants' programs are shell scripts run by
// the real runner.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contest_dir.h"
#include "e2e.h"
#include "kitrun_protocol.h"
#include "run_limits.h"

namespace {

using e2e::CONTEST, e2e::ECHO_INPUT;
using Contest = e2e::ContestDir;

// contest grade -j <jobs> started in the background, its output in
// grade.log, in a process group of its own (as a terminal's Ctrl-C reaches a whole job).
pid_t start_grade(const Contest& k, const char* jobs) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int log = open(k.path("grade.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        setpgid(0, 0);
        execl(CONTEST.c_str(), CONTEST.c_str(), "grade", "-j", jobs, k.path("k").c_str(), nullptr);
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

std::string hex(const std::string& s) {
    std::string h;
    for (unsigned char c : s) {
        h += "0123456789abcdef"[c >> 4];
        h += "0123456789abcdef"[c & 15];
    }
    return h;
}

// ---- Configuration and contest data ----------------------------------------

TEST(ContestConfig, EachProblemIsNamedWithItsLineAndKey) {
    struct Case {
        const char* toml;
        const char* report;
    } cases[] = {
        {"colour = 1\n[tasks.answer]\nchecker = \"chk_answer\"\n", "contest.toml: line 1: colour: unknown key (expected contest, limits, compile, languages or tasks)\n"},
        {"[contest]\nlanguage = \"de\"\n", "contest.toml: line 2: contest.language: must be one of hu, en\n"},
        {"[contest]\nvenue = \"x\"\n", "contest.toml: line 2: contest.venue: unknown key (expected name, date or language)\n"},
        {"[limits]\ncpu_ms = 0\n", "contest.toml: line 2: limits.cpu_ms: must be a whole number from 1 to 86400000\n"},
        {"[limits]\nwall_ms = \"1s\"\n", "contest.toml: line 2: limits.wall_ms: must be a whole number from 1 to 86400000\n"},
        {"[limits]\ncolour = 1\n", "contest.toml: line 2: limits.colour: unknown key (expected cpu_ms, wall_ms, memory_mib, "
                                    "output_kib, disk_kib or processes)\n"},
        {"[tasks.answer]\ncpu_ms = 5\n", "contest.toml: line 1: tasks.answer.checker: missing: the checker that grades the task, e.g. checker = "
                                         "\"chk_answer\", or checker_program = \"checkers/check.py\" with protocol = \"testlib\" or "
                                         "\"kattis\"\n"},
        {"[tasks.answer]\nchecker = 5\n", "contest.toml: line 2: tasks.answer.checker: must be a string\n"},
        {"[tasks.answer]\nchecker = \"chk_answer\"\nmodle = \"m\"\n",
         "contest.toml: line 3: tasks.answer.modle: unknown key (expected checker, compare, checker_program, protocol, "
         "checker_args, checker_limits, model or a limit)\n"},
        {"[limits]\ncpu_ms = 5\n", "contest.toml: tasks: missing: no task is configured (a table [tasks.<name>] per task)\n"},
        {"[tasks]\nanswer = 3\n", "contest.toml: line 2: tasks.answer: must be a table\n"},
    };
    for (const Case& c : cases) {
        Contest k;
        k.config(c.toml);
        const e2e::Result r = k.contest({"check"});
        EXPECT_EQ(r.status, 1) << c.toml;
        EXPECT_EQ(r.out, c.report) << c.toml;
    }
    Contest missing;
    missing.remove("k/contest.toml");
    EXPECT_EQ(missing.contest({"check"}).out, "contest.toml: missing (the contest's configuration)\n");
    Contest syntax;
    syntax.config("[tasks.answer\n");
    EXPECT_EQ(syntax.contest({"check"}).out.rfind("contest.toml: line 1: ", 0), 0u);
    // grade refuses to start on a broken configuration, and says so.
    const e2e::Result g = syntax.contest({"grade"});
    EXPECT_EQ(g.status, 3);
    EXPECT_NE(g.err.find("contest.toml: line 1: "), std::string::npos);
}

// contest.toml accepts a limit exactly when the runner does: each limit just
// inside its range is taken by both, just outside it refused by both.
TEST(ContestConfig, LimitRangesAreTheRunnersOwn) {
    Contest k;
    for (const kit::LimitInfo& l : kit::LIMITS) {
        for (const int64_t v : {l.min - 1, l.min, l.max, l.max + 1}) {
            const bool inside = v >= l.min && v <= l.max;
            const std::string what = std::string(l.key) + " = " + std::to_string(v);
            k.config("[limits]\n" + what + "\n[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"chk_pair\"\n");
            const e2e::Result r = k.contest({"check"});
            const std::string refusal = "contest.toml: line 2: limits." + std::string(l.key) + ": must be a whole number from " +
                                        std::to_string(l.min) + " to " + std::to_string(l.max) + "\n";
            EXPECT_EQ(r.out == refusal, !inside) << what << "\n" << r.out;
            // The runner: a usage error outside; inside, it goes on to the contest data (an unknown task here).
            const e2e::Result run = k.run(e2e::program("kitrun"),
                                          {std::string(l.option) + "=" + std::to_string(v), "k/tests", "k", "nothing"});
            EXPECT_EQ(run.status, inside ? 3 : 2) << what << "\n" << run.err;
        }
    }
}

TEST(ContestCheck, ConfigurationAndDescriptionMustAgree) {
    Contest k;
    // A block without configuration, one beyond the tables, a repeated one;
    // a configured task without a block, one whose checker is not installed.
    k.put("k/tests/verseny.dat", e2e::crlf("4\nanswer\n1.0\n1\n1\n1\nbig\n1.0\n21\n1\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
                                           "\npair\n1.0\n1\n2\n2\n3\nanswer\n1.0\n2\n1\n1 1\n"));
    k.config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.big]\nchecker = \"chk_answer\"\n"
             "[tasks.\"two words\"]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"chk_nothing\"\n");
    const e2e::Result r = k.contest({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "tests/verseny.dat: line 7: task \"big\": 21 tests and 1 criterion, beyond the kit's 20 tests and 3 criteria\n"
              "contest.toml: line 5: tasks.\"two words\": no task block of this name in tests/verseny.dat (a checker would grade 0 tests)\n"
              "contest.toml: line 8: tasks.pair.checker: chk_nothing is not installed (looked beside contest and in /usr/local/bin, /usr/bin, /bin)\n"
              "tests/verseny.dat: line 18: task \"answer\": a second block of this name (line 2); the checkers use the last\n");
}

TEST(ContestCheck, ASummaryPerTaskWhenAllIsWell) {
    Contest k;
    const e2e::Result r = k.contest({"check"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "answer: chk_answer, 2 tests, 1 criterion, 2 points; the reference outputs score\n"
              "pair: chk_pair, 1 test, 2 criteria, 5 points; the reference outputs score\n");
}

// ---- Grading ------------------------------------------------------------------

TEST(ContestGrade, RanksByTotalThenByNameAndRegradesOnlyWhatChanged) {
    Contest k;
    for (const char* who : {"cleo", "<b>&amp", "bob"}) k.program(who, "answer", ECHO_INPUT);
    k.program("bob", "answer", "echo 7");  // right on test 2 only
    k.program("cleo", "pair", "cat");
    k.program("<b>&amp", "pair", "cat");
    e2e::Result r = k.contest({"grade", "-j", "2"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("6 of 6 units to grade, 2 at a time\n", 0), 0u) << r.out;
    EXPECT_EQ(k.get("k/results/ranking.csv"), "\xEF\xBB\xBF" + e2e::crlf("\"Helyezés\",\"Versenyző\",\"answer\",\"pair\",\"Összesen\",\"Maximum\"\n"
                                                                       "1,\"<b>&amp\",2,5,7,7\n"
                                                                       "1,\"cleo\",2,5,7,7\n"
                                                                       "3,\"bob\",1,\"nincs program\",1,7\n"));
    EXPECT_NE(k.get("k/results/results.html").find("<a href=\"contestants/1.html\"><bdi>&lt;b&gt;&amp;amp</bdi></a>"), std::string::npos);
    EXPECT_NE(k.get("k/results/details.csv").find("\"bob\",\"answer\",\"értékelve\",1,1,0,0,1,\"HIBA: Hibás kimenet\","),
              std::string::npos);
    EXPECT_NE(k.get("k/results/details.csv").find("\"bob\",\"pair\",\"nincs program\",1,1,0,\"nincs program\",2,\"HIBA: nincs EXE állomány!\","),
              std::string::npos);

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* graded;  // the first line of the next run
    } changes[] = {
        {"nothing", [] {}, "0 of 6 units to grade"},
        {"a program", [&] { k.program("bob", "answer", "cat"); }, "1 of 6 units to grade"},
        {"a test file", [&] { k.put("k/tests/pair.be1", "1\n2\n\n"); }, "3 of 6 units to grade"},
        {"a task's limits", [&] { k.config("[tasks.answer]\nchecker = \"chk_answer\"\ncpu_ms = 900\n[tasks.pair]\nchecker = \"chk_pair\"\n"); },
         "3 of 6 units to grade"},
        {"a program added", [&] { k.program("bob", "pair", "cat"); }, "1 of 6 units to grade"},
    };
    for (const Change& c : changes) {
        c.make();
        r = k.contest({"grade"});
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        EXPECT_EQ(r.out.rfind(c.graded, 0), 0u) << c.what << ": " << r.out;
    }
    EXPECT_EQ(k.get("k/results/ranking.csv").substr(k.get("k/results/ranking.csv").find("\r\n") + 2),
              e2e::crlf("1,\"<b>&amp\",2,5,7,7\n1,\"bob\",2,5,7,7\n1,\"cleo\",2,5,7,7\n"));
    r = k.contest({"grade", "--all", "--task", "pair"});
    EXPECT_EQ(r.out.rfind("3 of 3 units to grade", 0), 0u) << r.out;
    // One test of one contestant: only its run is made again, and all is graded.
    const std::string run1 = k.get("k/contestants/cleo/answer.run1");
    const std::string run2 = k.get("k/contestants/cleo/answer.run2");
    r = k.contest({"grade", "--contestant", "cleo", "--task", "answer", "--test", "2"});
    EXPECT_EQ(r.out.rfind("1 of 1 units to grade", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(k.get("k/contestants/cleo/answer.run1"), run1);
    EXPECT_NE(k.get("k/contestants/cleo/answer.run2"), run2);  // its wall time, at least, is new
    EXPECT_EQ(k.get("k/contestants/cleo/answer.grd").substr(0, 8), e2e::crlf("  1  1\n"));
    // A program changed since: the earlier tests' results are not its own, so every test is run.
    k.program("cleo", "answer", "echo 7");
    r = k.contest({"grade", "--contestant", "cleo", "--task", "answer", "--test", "2"});
    EXPECT_EQ(r.err, "contest: cleo/answer: not graded from its present program, tests and settings: every test is run\n");
    EXPECT_NE(k.get("k/contestants/cleo/answer.run1"), run1);
    EXPECT_EQ(k.get("k/contestants/cleo/answer.grd").substr(0, 8), e2e::crlf("  0  1\n"));
    EXPECT_EQ(k.contest({"grade"}).out.rfind("0 of 6 units to grade", 0), 0u);
    // Names that are not there.
    for (std::vector<std::string> args : {std::vector<std::string>{"grade", "--contestant", "zed"},
                                          {"grade", "--task", "nope"}, {"grade", "--task", "pair", "--test", "2"}}) {
        r = k.contest(args);
        EXPECT_EQ(r.status, 3) << args[2];
    }
    EXPECT_EQ(k.contest({"grade", "--task", "pair", "--test", "2"}).err, "contest: task \"pair\" has no test 2\n");
}

TEST(ContestGrade, AFailingUnitIsShownAndTheOthersGoOn) {
    Contest k;
    // A checker that stops with a run-time error report.
    k.put("k/bin/broken", "#!/bin/sh\necho 'Runtime error 106 at 12'\nexit 106\n");
    chmod(k.path("k/bin/broken").c_str(), 0755);
    k.config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"bin/broken\"\n");
    k.program("ann", "answer", ECHO_INPUT);
    k.program("ann", "pair", "cat");
    k.program("ben", "answer", ECHO_INPUT);
    const e2e::Result r = k.contest({"grade", "-j", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find("place")),
              "4 of 4 units to grade, 1 at a time\n"
              "ann/answer: graded\n"
              "ann/pair: FAILED: bin/broken ended with status 106: Runtime error 106 at 12\n"
              "ben/answer: graded\n"
              "ben/pair: FAILED: bin/broken ended with status 106: Runtime error 106 at 12\n");
    const std::string ranking = k.get("k/results/ranking.csv");
    EXPECT_EQ(ranking.substr(ranking.find("\r\n") + 2),
              e2e::crlf("1,\"ann\",2,\"értékelési hiba\",2,7\n1,\"ben\",2,\"értékelési hiba\",2,7\n"));
    // Why, for the organiser alone.
    EXPECT_NE(k.get("k/.contest/private/results.json").find("\"problem\": \"bin/broken ended with status 106: Runtime error 106 at 12\""),
              std::string::npos);
    // A failed unit is tried again by the next run.
    EXPECT_EQ(k.contest({"grade"}).out.rfind("2 of 4 units to grade", 0), 0u);
}

// Control bytes of a name reach the organiser's terminal as their pictures:
// in the ranking, a failed unit's line and a stale unit's line alike, so a
// name cannot move the cursor and redraw another contestant's row.
TEST(ContestGrade, NamesReachTheTerminalWithTheirControlBytesShown) {
    Contest k;
    k.put("k/bin/broken", "#!/bin/sh\nexit 106\n");
    chmod(k.path("k/bin/broken").c_str(), 0755);
    k.config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"bin/broken\"\n");
    const std::string evil = "ev\x1b[1A\ril";
    const std::string shown = "ev\u241b[1A\u240dil";
    k.program(evil, "answer", ECHO_INPUT);
    k.program(evil, "pair", "cat");
    e2e::Result r = k.contest({"grade", "-j", "1"});
    EXPECT_EQ(r.status, 1);
    k.program(evil, "answer", "echo 7");
    const e2e::Result again = k.contest({"results"});
    for (const std::string& text : {r.out, r.err, again.out, again.err}) EXPECT_EQ(text.find_first_of("\x1b\r"), std::string::npos) << text;
    EXPECT_NE(r.out.find(shown + "/pair: FAILED: "), std::string::npos) << r.out;
    EXPECT_NE(again.out.find("    1  " + shown + "  "), std::string::npos) << again.out;
    EXPECT_EQ(again.err, "contest: " + shown + "/answer: stale: graded before its program, tests or settings changed\n");
}

// A unit that cannot be delivered fails alone; one graded before keeps its
// grades, marked as not regraded, and is graded again by the next run.
TEST(ContestGrade, AnUnwritableContestantDirectoryFailsItsUnitOnly) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    k.program("ben", "answer", ECHO_INPUT);
    k.program("cid", "answer", ECHO_INPUT);
    ASSERT_EQ(k.contest({"grade", "--contestant", "cid"}).status, 0);
    // Immutable: not even root writes there (a mode would not stop root).
    const std::string ben = k.path("k/contestants/ben"), cid = k.path("k/contestants/cid");
    if (std::system(("chattr +i '" + ben + "' '" + cid + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no chattr here";
    const e2e::Result r = k.contest({"grade", "--all", "-j", "1"});
    std::system(("chattr -i '" + ben + "' '" + cid + "'").c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ann/answer: graded\n"
                         "ben/answer: FAILED: contestants/ben/answer.ki1: cannot be written: Operation not permitted\n"
                         "cid/answer: FAILED: contestants/cid/answer.ki1: cannot be removed\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    1  cid             2!        2/2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    3  ben         failed        0/2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n! its last grading failed"), std::string::npos) << r.out;
    EXPECT_NE(k.get("k/results/results.json").find("\"regrade_failed\": true"), std::string::npos);
    EXPECT_NE(k.get("k/.contest/private/results.json")
                  .find("\"regrade_problem\": \"contestants/cid/answer.ki1: cannot be removed\""),
              std::string::npos);
    EXPECT_NE(k.get("k/results/ranking.csv").find("\"cid\",\"2 (újraértékelése nem sikerült)\""), std::string::npos);
    // Writable again: both are graded again, and nothing else.
    const e2e::Result again = k.contest({"grade"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out.rfind("2 of 3 units to grade", 0), 0u) << again.out;
    EXPECT_EQ(again.out.find('!'), std::string::npos) << again.out;
}

TEST(ContestGrade, TheLockKeepsASecondRunOff) {
    Contest k;
    k.program("ann", "answer", ECHO_INPUT);
    k.make_dir("k/.contest");
    const int fd = open(k.path("k/.contest/lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    for (const char* cmd : {"grade", "results"}) {
        const e2e::Result r = k.contest({cmd});
        EXPECT_EQ(r.status, 3) << cmd;
        EXPECT_EQ(r.err, "contest: " + k.path("k") + ": another grading run holds this contest directory\n");
    }
    close(fd);
    EXPECT_EQ(k.contest({"grade"}).status, 0);
}

// A unit graded before its inputs changed keeps its grades in the results
// until graded again, and is marked stale wherever they are published.
TEST(ContestResults, AUnitGradedBeforeAChangeIsMarkedStale) {
    Contest k;
    k.answer_only();
    for (const char* who : {"ann", "bob"}) k.program(who, "answer", ECHO_INPUT);
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    EXPECT_EQ(k.contest({"results"}).err, "");
    k.program("bob", "answer", "echo 7");
    e2e::Result r = k.contest({"results"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "contest: bob/answer: stale: graded before its program, tests or settings changed\n");
    EXPECT_NE(r.out.find(" 2*  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n* graded before its program, tests or settings changed: contest grade grades it again\n"),
              std::string::npos)
        << r.out;
    const std::string json = k.get("k/results/results.json");
    EXPECT_EQ(json.find("\"stale\": true"), json.rfind("\"stale\": true")) << json;
    EXPECT_NE(json.find("\"stale\": true"), std::string::npos) << json;
    EXPECT_NE(k.get("k/results/results.html").find("<td class=\"n stale\""), std::string::npos);
    EXPECT_NE(k.get("k/results/contestants/2.html").find("<h2 class=\"task\"><bdi>answer</bdi>: 2 / 2 (elavult)</h2>"),
              std::string::npos);
    EXPECT_NE(k.get("k/results/ranking.csv").find("\r\n1,\"bob\",\"2 (elavult)\",2,2\r\n"), std::string::npos);
    // A test file changed: every unit of the task is stale; grading clears it.
    k.put("k/tests/answer.ki1", "42\n\n");
    EXPECT_EQ(k.contest({"results"}).err, "contest: ann/answer: stale: graded before its program, tests or settings changed\n" + r.err);
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    r = k.contest({"results"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find('*'), std::string::npos) << r.out;
    EXPECT_EQ(k.get("k/results/results.json").find("stale"), std::string::npos);
    // Units graded without the sandbox are current as they were graded.
    ASSERT_EQ(k.contest({"grade", "--all", "--no-sandbox"}).status, 0);
    EXPECT_EQ(k.contest({"results"}).err.find("stale"), std::string::npos);
}

// Every unit graded without the runner's sandbox is marked as such: in the
// lines of the run, on standard error with the ranking, in the details, in
// the JSON and on the page; grading it in the sandbox takes the mark away.
TEST(ContestResults, AUnitGradedWithoutTheSandboxIsMarked) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    k.program("bob", "answer", ECHO_INPUT);
    e2e::Result r = k.contest({"grade", "-j", "1", "--no-sandbox", "--contestant", "ann"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nann/answer: graded (WITHOUT the sandbox)\n"), std::string::npos) << r.out;
    ASSERT_EQ(k.contest({"grade", "--contestant", "bob"}).status, 0);
    r = k.contest({"results"});
    EXPECT_EQ(r.err, "contest: ann/answer: graded WITHOUT the sandbox\n");
    const std::string details = k.get("k/results/details.csv");
    for (const char* row : {"\"ann\",\"answer\",\"értékelve (homokozó nélkül futott)\",1,1,1,1,1,\"HELYES\",",
                            "\"ann\",\"answer\",\"értékelve (homokozó nélkül futott)\",2,1,1,1,1,\"HELYES\",",
                            "\"bob\",\"answer\",\"értékelve\",1,1,1,1,1,\"HELYES\","})
        EXPECT_NE(details.find(row), std::string::npos) << row << "\n" << details;
    EXPECT_NE(k.get("k/results/ranking.csv").find("\"ann\",\"2 (homokozó nélkül futott)\",2,2"), std::string::npos);
    const std::string json = k.get("k/results/results.json");
    EXPECT_NE(json.find("\"no_sandbox\": true"), std::string::npos);
    EXPECT_EQ(json.find("\"no_sandbox\": true"), json.rfind("\"no_sandbox\": true")) << "bob's unit is not marked";
    const std::string html = k.get("k/results/results.html");
    EXPECT_NE(html.find("<td class=\"n failed\">2 (homokozó nélkül futott)</td>"), std::string::npos) << html;
    EXPECT_NE(k.get("k/results/contestants/1.html").find("<p class=\"note\">homokozó nélkül futott</p>"), std::string::npos);
    ASSERT_EQ(k.contest({"grade", "--all"}).status, 0);
    r = k.contest({"results"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(k.get("k/results/results.json").find("no_sandbox"), std::string::npos);
    EXPECT_EQ(k.get("k/results/results.html").find("homokozó nélkül"), std::string::npos);
}

// The published results hold what a contestant may see: no run's standard
// error (a program can copy its hidden test input there) and no path of the
// grading machine (a failed unit's problem may name one). Both are kept in
// the organiser's private results.
TEST(ContestResults, ThePublishedFilesHoldNoStandardErrorAndNoPath) {
    Contest k;
    // A checker configured by its absolute path, which fails saying where it ran.
    k.put("k/bin/broken", "#!/bin/sh\npwd\nexit 106\n");
    chmod(k.path("k/bin/broken").c_str(), 0755);
    k.config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"" + k.path("k/bin/broken") + "\"\n");
    k.program("ann", "answer", "read x; echo \"hidden-$x\" >&2; echo \"$x\"");
    k.program("ann", "pair", "cat");
    EXPECT_EQ(k.contest({"grade"}).status, 1);
    const std::string where = k.path("k");
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(k.path("k/results"))) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string bytes = k.get(e.path().string().substr(k.path("").size()));
        EXPECT_EQ(bytes.find("hidden-42"), std::string::npos) << e.path();
        EXPECT_EQ(bytes.find(where), std::string::npos) << e.path();
    }
    EXPECT_EQ(files, 8);
    const std::string mine = k.get("k/.contest/private/results.json");
    EXPECT_NE(mine.find("\"stderr\": \"hidden-42\\n\""), std::string::npos) << mine;
    EXPECT_NE(mine.find("\"problem\": \"" + where + "/bin/broken ended with status 106: " + where + "/.contest/stage."),
              std::string::npos) << mine;
}

// A name is shown as typed wherever a page shows it, isolated, so that a
// right-to-left override in it turns nothing around it.
TEST(ContestResults, EveryNameOnThePagesIsIsolated) {
    Contest k;
    k.answer_only();
    const std::string rtl = "\u202Eevil &lt";
    k.program(rtl, "answer", ECHO_INPUT);
    k.program("ann", "answer", "echo 7");
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    const std::string shown = "\u202Eevil &amp;lt";
    for (const char* page : {"k/results/results.html", "k/results/print.html", "k/results/contestants/2.html"}) {
        const std::string html = k.get(page);
        size_t names = 0, isolated = 0;
        for (size_t at = html.find(shown); at != std::string::npos; at = html.find(shown, at + 1)) ++names;
        // In an element <bdi>; in the title, which holds no elements, between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
        for (const std::string& iso : {"<bdi>" + shown + "</bdi>", "\u2068" + shown + "\u2069"})
            for (size_t at = html.find(iso); at != std::string::npos; at = html.find(iso, at + 1)) ++isolated;
        EXPECT_GT(names, 0u) << page;
        EXPECT_EQ(isolated, names) << page << html;
    }
    // The task's name too, and the other contestant's page holds nothing of this one.
    EXPECT_NE(k.get("k/results/results.html").find("<th><bdi>answer</bdi> (2)</th>"), std::string::npos);
    EXPECT_EQ(k.get("k/results/contestants/1.html").find("evil"), std::string::npos);
}

// [contest] names the contest, its date and the language of the published
// files; Hungarian without it.
TEST(ContestResults, TheContestsNameDateAndLanguageHeadThePublishedFiles) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", "echo 7");
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    EXPECT_NE(k.get("k/results/results.html").find("<html lang=\"hu\">"), std::string::npos);
    EXPECT_NE(k.get("k/results/results.html").find("<h1>Eredmények</h1>"), std::string::npos);
    k.config("[contest]\nname = \"Spring <round>\"\ndate = 2025-03-08\nlanguage = \"en\"\n[tasks.answer]\nchecker = \"chk_answer\"\n");
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    const std::string page = k.get("k/results/results.html");
    for (const char* want : {"<html lang=\"en\">", "<title>Spring &lt;round&gt;</title>", "<h1>Spring &lt;round&gt;</h1>",
                             "<p class=\"date\">8 March 2025</p>", "<th>Place</th><th>Contestant</th>"})
        EXPECT_NE(page.find(want), std::string::npos) << want << "\n" << page;
    EXPECT_NE(k.get("k/results/contestants/1.html").find("<td class=\"o\">ended normally</td>"), std::string::npos);
    EXPECT_EQ(k.get("k/results/ranking_semicolon.csv"),
              "\xEF\xBB\xBF" + e2e::crlf("\"Place\";\"Contestant\";\"answer\";\"Total\";\"Maximum\"\n1;\"ann\";1;1;2\n"));
    k.config("[contest]\ndate = \"spring 2025\"\n[tasks.answer]\nchecker = \"chk_answer\"\n");
    ASSERT_EQ(k.contest({"results"}).status, 0);
    EXPECT_NE(k.get("k/results/results.html").find("<p class=\"date\">spring 2025</p>"), std::string::npos);
}

// While a grade goes on, the results are rewritten as units finish and say
// they are provisional; when it ends, they no longer do.
TEST(ContestGrade, ResultsAreRewrittenAsUnitsFinish) {
    Contest k;
    k.answer_only("wall_ms = 20000\ncpu_ms = 10000\n");
    k.program("a-fast", "answer", ECHO_INPUT);
    k.program("b-later", "answer", "sleep 3; cat");  // ends after the first rewrite is due
    k.program("c-slow", "answer", "sleep 5; cat");
    const pid_t pid = start_grade(k, "2");
    // Both files of one rewrite say provisional, before the slow unit ends.
    const std::string slow = "k/.contest/units/c-slow/answer.unit";
    std::string json, html;
    for (int i = 0; i < 400 && !k.exists(slow); ++i) {
        json = k.exists("k/results/results.json") ? k.get("k/results/results.json") : "";
        html = k.exists("k/results/results.html") ? k.get("k/results/results.html") : "";
        if (json.find("\"provisional\": true") != std::string::npos &&
            html.find("<p class=\"provisional\">") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(k.exists(slow)) << "the slow unit ended before any provisional results";
    EXPECT_NE(json.find("\"provisional\": true"), std::string::npos) << json;
    EXPECT_NE(html.find("<p class=\"provisional\">"), std::string::npos);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << k.get("grade.log");
    EXPECT_NE(k.get("k/results/results.json").find("\"provisional\": false"), std::string::npos);
    EXPECT_EQ(k.get("k/results/results.html").find("<p class=\"provisional\">"), std::string::npos);
}

// ---- The job list ---------------------------------------------------------------

// A grade file or run record changed since its unit was graded (a misspelt
// key, a submission that brings its own) fails the unit in the results,
// naming the file: never a blank or a forged cell.
TEST(ContestResults, FilesChangedSinceGradingFailTheirUnit) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    k.program("ben", "answer", ECHO_INPUT);
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    std::string record = k.get("k/contestants/ann/answer.run2");
    record.replace(record.find("\"wall_ms\""), 9, "\"wall_mz\"");
    k.put("k/contestants/ann/answer.run2", record);
    k.put("k/contestants/ben/answer.grd", e2e::crlf("  1  1\n 1.1 HELYES\n 2.1 HELYES\n0 0 \n"));
    const e2e::Result r = k.contest({"results"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("ann         failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ben         failed"), std::string::npos) << r.out;
    EXPECT_NE(k.get("k/results/details.csv").find("\"ann\",\"answer\",\"értékelési hiba\",,,,,,,,,,,\r\n"), std::string::npos)
        << k.get("k/results/details.csv");
    EXPECT_NE(k.get("k/.contest/private/results.json")
                  .find("contestants/ann/answer.grd or its run records changed since they were graded"),
              std::string::npos);
    // The next grade grades both again.
    EXPECT_EQ(k.contest({"grade"}).out.rfind("2 of 2 units to grade", 0), 0u);
}

TEST(ContestJobs, EveryNameIsOneQuotedWordAndEachCommandRuns) {
    Contest k;
    k.answer_only();
    const std::vector<std::string> names{"it's \"me\"", "semi;colon $(touch pwned) `x`", "-dash", "new\nline"};
    for (const std::string& n : names) k.program(n, "answer", ECHO_INPUT);
    const e2e::Result r = k.contest({"jobs", "--program", CONTEST});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string q = "'" + CONTEST + "' unit -- '" + k.path("k") + "' ";
    EXPECT_EQ(r.out, q + "'-dash' 'answer'\n" + q + "'it'\\''s \"me\"' 'answer'\n" + "'" + CONTEST + "' unit --hex -- " + hex(k.path("k")) +
                         " 6e65770a6c696e65 616e73776572\n" + q + "'semi;colon $(touch pwned) `x`' 'answer'\n");
    // Each line, run by the shell, grades its unit and nothing else.
    size_t from = 0;
    for (size_t to; (to = r.out.find('\n', from)) != std::string::npos; from = to + 1) {
        const e2e::Result ran = k.run("/bin/sh", {"-c", r.out.substr(from, to - from)});
        EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    }
    for (const std::string& n : names) EXPECT_TRUE(k.exists("k/contestants/" + n + "/answer.grd")) << n;
    EXPECT_FALSE(k.exists("pwned"));
    EXPECT_EQ(k.contest({"results"}).status, 0);
    EXPECT_NE(k.get("k/results/ranking.csv").find("1,\"new\nline\",2,2,2\r\n"), std::string::npos);
    // The program the commands start is named by its absolute path.
    for (const char* program : {"contest", "bin/contest", ""}) {
        const e2e::Result rel = k.contest({"jobs", "--program", program});
        EXPECT_EQ(rel.status, 2) << program;
        EXPECT_EQ(rel.err, "contest: --program " + std::string(program) + ": not an absolute path\n");
    }
}

// ---- Programs, slots and lifetimes ----------------------------------------------

// A checker named bare is found beside contest or in the system directories,
// never along PATH (whose relative entries name the current directory).
TEST(ContestCheck, ProgramsAreNeverFoundAlongPath) {
    Contest k;
    k.answer_only();
    k.config("[tasks.answer]\nchecker = \"chk_planted\"\n");
    k.put("bin/chk_planted", "#!/bin/sh\nexit 0\n");
    chmod(k.path("bin/chk_planted").c_str(), 0755);
    for (const std::string& path : {k.path("bin"), std::string("."), std::string("")}) {
        const e2e::Result r = k.run("/usr/bin/env", {"PATH=" + path, CONTEST, "check", k.path("k")}, path == "." ? "bin" : ".");
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_NE(r.out.find("chk_planted is not installed"), std::string::npos) << path << ": " << r.out;
    }
}

// The processes whose parent is pid, with their command names.
std::vector<std::pair<pid_t, std::string>> children_of(pid_t pid) {
    std::vector<std::pair<pid_t, std::string>> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) continue;
        const std::string comm = stat.substr(stat.find('(') + 1, stat.rfind(')') - stat.find('(') - 1);
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        char state;
        pid_t ppid;
        if (rest >> state >> ppid && ppid == pid && state != 'Z') found.emplace_back(std::stoi(e.path().filename()), comm);
    }
    return found;
}

// Whether a process is still running (not gone, not a zombie).
bool running(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    return std::getline(in, stat) && stat.substr(stat.rfind(')') + 2, 1) != "Z";
}

// Starts contest in the background (its output into log); its pid.
pid_t start_contest(const Contest& k, const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(k.path(log).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(CONTEST.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(CONTEST.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The pid of the kitrun that pid started, once it runs; 0 when none came.
// The kitrun that runs a unit, not the probe that asks whether the machine can.
pid_t its_kitrun(pid_t pid) {
    for (int i = 0; i < 400; ++i) {
        for (const auto& [child, comm] : children_of(pid)) {
            std::ifstream in("/proc/" + std::to_string(child) + "/cmdline", std::ios::binary);
            const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (comm == "kitrun" && cmdline.find(std::string("--probe") + '\0') == std::string::npos) return child;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

// Whether a process runs whose command line is this one (its words joined by blanks).
bool command_runs(const std::string& command) {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::string line(std::istreambuf_iterator<char>(in), {});
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line == command + " ") return true;
    }
    return false;
}

// contest killed (kill -9, the OOM killer) takes its runner with it: the
// runner neither goes on writing into the unit's directory nor keeps its
// slot from the next run.
TEST(ContestGrade, ItsChildrenEndWithContest) {
    Contest k;
    k.answer_only("wall_ms = 20000\ncpu_ms = 10000\n");
    // Found by its command line: the slot it ran on is taken by other tests' units once it is free.
    const std::string sleeper = "sleep 10.25";
    k.program("ann", "answer", sleeper + "; cat");
    const pid_t pid = start_contest(k, {"grade", "-j", "1", k.path("k")}, "grade.log");
    const pid_t kitrun = its_kitrun(pid);
    ASSERT_NE(kitrun, 0) << k.get("grade.log");
    // The program runs once its sandbox is made: a while, on a loaded machine.
    for (int i = 0; i < 500 && !command_runs(sleeper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(command_runs(sleeper)) << "the program does not run";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (int i = 0; i < 100 && (running(kitrun) || command_runs(sleeper)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(running(kitrun)) << "the runner outlived contest";
    EXPECT_FALSE(command_runs(sleeper)) << "the program outlived contest";
    k.program("ann", "answer", ECHO_INPUT);
    const e2e::Result r = k.contest({"grade"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ann/answer: graded\n"), std::string::npos) << r.out;
}

// Two contest processes never grade one unit at once: the second waits for
// the first, then finds the unit graded.
TEST(ContestUnit, OneUnitIsGradedByOneProcessAtATime) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", "sleep 1; cat");
    const pid_t first = start_contest(k, {"unit", k.path("k"), "ann", "answer"}, "first.log");
    ASSERT_NE(its_kitrun(first), 0) << k.get("first.log");
    const e2e::Result second = k.run(CONTEST, {"unit", k.path("k"), "ann", "answer"});
    int status = -1;
    waitpid(first, &status, 0);
    EXPECT_EQ(status, 0) << k.get("first.log");
    EXPECT_EQ(k.get("first.log"), "ann/answer: graded\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "ann/answer: up to date\n");
}

// A slot in use by a kitrun started by hand (its default slot 0) is passed
// over: the units take another slot, and none fails.
TEST(ContestGrade, ASlotInUseIsPassedOver) {
    if (geteuid() != 0) GTEST_SKIP() << "the runner's slots are root's";
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    std::filesystem::create_directories("/run/kitrun");
    const int lock = open("/run/kitrun/slot0.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const e2e::Result r = k.contest({"grade"});
    close(lock);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ann/answer: graded\n"), std::string::npos) << r.out;
}

// ---- Interruption ---------------------------------------------------------------

TEST(ContestGrade, AnInterruptedRunKeepsFinishedUnitsAndItsResultsSayProvisional) {
    Contest k;
    k.answer_only("wall_ms = 20000\ncpu_ms = 10000\n");
    k.program("a-fast", "answer", ECHO_INPUT);
    k.program("b-slow", "answer", "sleep 10; cat");
    const pid_t pid = start_grade(k, "1");
    // Once the fast unit is recorded, the slow one is running.
    for (int i = 0; i < 200 && !k.exists("k/.contest/units/a-fast/answer.unit"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(-pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(k.exists("k/contestants/a-fast/answer.grd"));
    EXPECT_FALSE(k.exists("k/.contest/units/b-slow/answer.unit")) << k.get("grade.log");
    // Results written while it went on stay, and say they are provisional.
    if (k.exists("k/results")) {
        EXPECT_NE(k.get("k/results/results.json").find("\"provisional\": true"), std::string::npos);
    }
    // The next run goes on from there.
    k.program("b-slow", "answer", ECHO_INPUT);
    EXPECT_EQ(k.contest({"grade"}).out.rfind("1 of 2 units to grade", 0), 0u);
}

}  // namespace
#endif
