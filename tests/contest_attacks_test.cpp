// contest attacked as a hostile contestant and a hurried organiser would:
// names that lead to FIFOs and devices, planted records and grade files,
// contestant directories that are links, task names that are paths, a
// machine that cannot run programs, grading over faulty data, and what the
// checkers read otherwise than it is written in verseny.dat.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contest_dir.h"
#include "e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::ECHO_INPUT;
using Contest = e2e::ContestDir;

// contest bounded in time: a hang fails the test instead of stopping the suite.
e2e::Result bounded(const Contest& k, std::vector<std::string> args) {
    args.insert(args.begin(), {"-s", "KILL", "60", e2e::CONTEST});
    args.push_back(k.path("k"));
    return k.run("/usr/bin/timeout", args);
}

// A program or a test file that is a FIFO or leads to a device is never
// opened: grading, publishing and a unit end, and say what stands there.
TEST(ContestAttacks, NamesThatLeadToNoRegularFile) {
    for (const char* kind : {"fifo", "device"}) {
        Contest k;
        k.answer_only();
        k.program("ann", "answer", ECHO_INPUT);
        k.make_dir("k/contestants/bob");
        const std::string exe = k.path("k/contestants/bob/answer.exe");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(exe.c_str(), 0755), 0);
        else
            fs::create_symlink("/dev/zero", exe);
        e2e::Result r = bounded(k, {"grade"});
        EXPECT_EQ(r.status, 0) << kind << r.out << r.err;
        EXPECT_NE(r.out.find("bob/answer: no program"), std::string::npos) << r.out;
        EXPECT_NE(k.get("k/.contest/private/results.json").find("contestants/bob/answer.exe: not a regular file: no program"),
                  std::string::npos) << kind;
        EXPECT_EQ(bounded(k, {"results"}).status, 0) << kind;
        r = k.run("/usr/bin/timeout", {"-s", "KILL", "60", e2e::CONTEST, "unit", "--all", "--", k.path("k"), "bob", "answer"});
        EXPECT_EQ(r.status, 0) << kind << r.out << r.err;
    }
    // A test file that is a FIFO: grade refuses as check does, and changes nothing.
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    k.remove("k/tests/answer.ki2");
    ASSERT_EQ(mkfifo(k.path("k/tests/answer.ki2").c_str(), 0644), 0);
    const std::string said = "tests/answer.ki2: not a regular file: the reference output of test 2 of task \"answer\" "
                             "(tests/verseny.dat line 2)";
    e2e::Result r = bounded(k, {"grade"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_FALSE(k.exists("k/contestants/ann/answer.grd"));
    r = bounded(k, {"check"});
    EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
}

// grade refuses to grade over the faults check reports (a missing reference
// output would cost everyone the test), with check's own words.
TEST(ContestAttacks, GradeRefusesFaultyData) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    const std::string ranking = k.get("k/results/ranking.csv");
    k.remove("k/tests/answer.ki1");
    const e2e::Result r = k.contest({"grade", "--all"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "contest: tests/answer.ki1: missing: the reference output of test 1 of task \"answer\" "
                     "(tests/verseny.dat line 2)\n"
                     "contest: nothing done; contest check lists every problem of the contest data\n");
    EXPECT_EQ(k.get("k/results/ranking.csv"), ranking);
}

// A contestant's directory that is a symbolic link is not followed (it
// could lead to another's) and is never left out without a word.
TEST(ContestAttacks, AContestantDirectoryThatIsALinkIsNamed) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    fs::create_directory_symlink("ann", k.path("k/contestants/eve"));
    k.put("k/contestants/notes.txt", "x");
    k.make_dir("k/contestants/.git");
    e2e::Result r = k.contest({"grade"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "contest: contestants/.git: its name begins with a dot: not graded\n"
                     "contest: contestants/eve: a symbolic link, not a directory: not graded\n"
                     "contest: contestants/notes.txt: not a directory: not graded\n");
    r = k.contest({"grade", "--contestant", "eve"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("contest: contestants/eve: a symbolic link, not a directory: not graded\n"), std::string::npos);
    r = k.contest({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("contestants/eve: a symbolic link, not a directory: not graded\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(".git"), std::string::npos) << r.out;
}

// Task names become file names: a path, "..", a NUL byte or a name too long
// for its files is refused where it is configured.
TEST(ContestAttacks, TaskNamesArePlainFileNames) {
    const std::string refusal = "not a plain file name (no \"/\", not \".\" or \"..\", no NUL byte, at most 250 bytes): "
                                "the task's files are named after it\n";
    for (const std::string& name : {std::string("../../evil"), std::string(".."), std::string("a\\u0000b"),
                                    std::string(251, 'x')}) {
        Contest k;
        k.config("[tasks.\"" + name + "\"]\nchecker = \"chk_answer\"\n");
        const e2e::Result r = k.contest({"check"});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.out.find("contest.toml: line 1: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(refusal), std::string::npos) << r.out;
    }
}

// Files a submission brings under the names contest and the checkers write
// count for nothing: not before grading, and not after.
TEST(ContestAttacks, PlantedRecordsAndGradeFilesCountForNothing) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", "echo 0");
    const std::string forged = e2e::crlf("  1  1\n 1.1 HELYES\n 2.1 HELYES\n0 0 \n");
    k.put("k/contestants/ann/answer.grd", forged);
    k.put("k/contestants/ann/answer.unit", "{\"state\": \"graded\", \"stamp\": \"\", \"problem\": \"\"}\n");
    e2e::Result r = k.contest({"results"});
    EXPECT_NE(r.out.find("    1  ann              -        0/2\n"), std::string::npos) << r.out;
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    EXPECT_NE(k.get("k/contestants/ann/answer.grd"), forged);
    EXPECT_NE(k.get("k/results/ranking.csv").find("1,\"ann\",0,0,2"), std::string::npos);
}

// A machine that cannot run programs is found out before any unit, and
// nothing that was graded changes: here a runner that says so.
TEST(ContestAttacks, AMachineThatCannotRunProgramsChangesNothing) {
    Contest k;
    k.answer_only();
    k.program("ann", "answer", ECHO_INPUT);
    ASSERT_EQ(k.contest({"grade"}).status, 0);
    const std::string ranking = k.get("k/results/ranking.csv"), grades = k.get("k/contestants/ann/answer.grd");
    // contest finds the runner and the checkers beside itself.
    k.make_dir("bin");
    for (const char* p : {"contest", "chk_answer"}) fs::copy_file(e2e::program(p), k.path(std::string("bin/") + p));
    k.put("bin/kitrun", "#!/bin/sh\necho 'kitrun: this machine cannot sandbox: bwrap is not installed'\nexit 1\n");
    chmod(k.path("bin/kitrun").c_str(), 0755);
    const e2e::Result r = k.run(k.path("bin/contest"), {"grade", "--all", k.path("k")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "contest: the runner cannot run programs on this machine: kitrun: this machine cannot sandbox: "
                     "bwrap is not installed; nothing was graded\n");
    EXPECT_EQ(k.get("k/results/ranking.csv"), ranking);
    EXPECT_EQ(k.get("k/contestants/ann/answer.grd"), grades);
}

// What the checkers read otherwise than it is written in verseny.dat: a
// value beyond 16 bits, negative points, a short last row, data after the
// values of a line. check warns with file and line; the checkers read on.
TEST(ContestAttacks, CheckWarnsOfWhatTheCheckersReadOtherwise) {
    Contest k;
    k.put("k/tests/verseny.dat", e2e::crlf("2\nanswer\n1.0\n2 tests\n1\n65546 -3 7\npair\n1.0\n1\n2\n2\n") + "3");
    k.config("[tasks.answer]\nchecker = \"chk_answer\"\n[tasks.pair]\nchecker = \"chk_pair\"\n");
    const e2e::Result r = k.contest({"check"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find("answer:")),
              "warning: tests/verseny.dat: line 4: the number of tests of task block 1: the rest of the line is ignored\n"
              "warning: tests/verseny.dat: line 6: the points of criterion 1 of task block 1: 65546 is read as 10 (16 bits are kept)\n"
              "warning: tests/verseny.dat: line 6: the points of criterion 1 of task block 1: negative points (-3)\n"
              "warning: tests/verseny.dat: line 6: the points of criterion 1 of task block 1: the rest of the line is ignored\n");
    // A last row that ends with the file, its last value missing.
    k.answer_only();
    EXPECT_EQ(k.contest({"check"}).out.rfind("warning", 0), std::string::npos);
    k.put("k/tests/verseny.dat", e2e::crlf("1\nanswer\n1.0\n2\n1\n1\n"));
    EXPECT_EQ(k.contest({"check"}).out.rfind("warning: tests/verseny.dat: line 7: the points of criterion 1 of task block 1: "
                                             "the file ends where its last value is due: it is read as 0\n", 0), 0u);
}

}  // namespace
#endif
