// The evaluation library through a real checker (chk_answer): the contest
// description, the per-test files, the time file, the grade file layout and
// the ways a run ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "e2e.h"
#include "verdicts.h"

namespace {

namespace fs = std::filesystem;

using e2e::crlf;
using e2e::time_file;

using e2e::NO_EXE;
using e2e::NO_INPUT;
using e2e::NO_OUTPUT;
using e2e::NO_REFERENCE;
using e2e::NO_TIME;
using e2e::report;

// A sandbox with a contest description of the given lines (joined with CR LF)
// and the contestant's program of task "t".
struct Description : e2e::Sandbox {
    // Writes verseny.dat with its LF line ends turned into CR LF, plus an empty program file. That
    // empty file passes the program check, so cases without per-test files report the missing time
    // file rather than the program.
    explicit Description(const std::string& lines, const std::string& task = "t") {
        put("tests/verseny.dat", crlf(lines));
        put("c/" + task + ".exe", "");
    }
    // Removes any grade file from an earlier call first, so grd() shows only this run. chk_answer
    // runs in c, with the tests directory given relative to it.
    e2e::Result check(const std::string& task = "t") const {
        remove("c/" + task + ".grd");
        return run(e2e::program("chk_answer"), {"../tests", task}, "c");
    }
    std::string grd(const std::string& task = "t") const {
        return exists("c/" + task + ".grd") ? get("c/" + task + ".grd") : "<none>";
    }
};

// Each criterion gets a row of points, three characters per test. Then each test and criterion
// gets a line with its verdict, empty for row 2, which chk_answer leaves alone. Last come the
// times, each followed by a space. Test 3 lacks the contestant output, so it gets 0 and keeps its
// time, 340.
TEST(GradeFile, LayoutOfSeveralTestsAndRows) {
    e2e::Contest contest("alpha", 3, 2);
    contest.test(1, "", "5", "5", time_file(125, 0));
    contest.test(2, "", "5", "6", time_file(98, 0));
    contest.test(3, "", "5", std::nullopt, time_file(340, 0));
    e2e::expect_grades(contest, "chk_answer",
                       crlf("  1  0  0\n"
                            "  0  0  0\n"
                            " 1.1 HELYES\n"
                            " 1.2 \n"
                            " 2.1 HIBA: Hib\xA0s kimenet\n"
                            " 2.2 \n"
                            " 3.1 " + NO_OUTPUT + "\n"
                            " 3.2 \n"
                            "125 98 340 \n"),
                       "example");
}

// From test 10 on, the label fills both columns: " 9.1" but "10.1".
TEST(GradeFile, TestsTenAndAboveAndTwentyTests) {
    e2e::Contest contest("alpha", 20, 1);
    for (int t = 1; t <= 20; ++t) contest.test(t, "", std::to_string(t), std::to_string(t), time_file(t, 0));
    std::string grd = "";
    for (int t = 1; t <= 20; ++t) grd += "  1";
    grd += "\r\n";
    for (int t = 1; t <= 20; ++t) {
        if (t < 10) grd += ' ';
        grd += std::to_string(t) + ".1 HELYES\r\n";
    }
    for (int t = 1; t <= 20; ++t) grd += std::to_string(t) + " ";
    e2e::expect_grades(contest, "chk_answer", grd + "\r\n", "20 tests");
    EXPECT_TRUE(contest.exists("tests/alpha.bek"));  // test 20 has the suffix k
}

// The description lines are: number of blocks, task name, a decimal number, number of tests,
// number of criteria, then the points rows. Zero tests with two criteria gives two empty points
// rows and an empty times row. Zero criteria with two tests leaves only the times row, "100 100 ".
TEST(GradeFile, EmptyShapes) {
    const struct {
        const char* name;
        std::string description;
        std::string grd;
    } cases[] = {
        {"task not found", "1\nother\n1.0\n1\n1\n1\n", "\r\n"},
        {"no task blocks", "0\n", "\r\n"},
        {"two criteria, no tests", "1\nt\n1.0\n0\n2\n\n\n", "\r\n\r\n\r\n"},
        {"no criteria, two tests", "1\nt\n1.0\n2\n0\n", "100 100 \r\n"},
    };
    for (const auto& c : cases) {
        Description d(c.description);
        // Files for two tests are put in every case, so the shape of the grade file depends only
        // on the description.
        for (char s : {'1', '2'}) {
            d.put(std::string("tests/t.be") + s, "");
            d.put(std::string("tests/t.ki") + s, "1");
            d.put(std::string("c/t.ki") + s, "1");
            d.put(std::string("c/t.st") + s, time_file(100, 0));
        }
        e2e::Result r = d.check();
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(d.grd(), c.grd) << c.name;
    }
}

TEST(ContestDescription, WhichBlockIsLoaded) {
    std::string big_rows;
    // Four rows of 30 points, for a block of 30 tests and 4 criteria. MalformedEndsTheRun shows
    // the loaded task may have neither, so a skipped block is read without those limits.
    for (int r = 0; r < 4; ++r) big_rows += "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0\n";
    const struct {
        const char* name;
        std::string description;
        std::string task;
        std::string grd;
    } cases[] = {
        {"other case does not match", "1\nT\n1.0\n1\n1\n1\n", "t", "\r\n"},
        {"trailing blank does not match", "1\nt \n1.0\n1\n1\n1\n", "t", "\r\n"},
        {"blanks are part of the name", "1\na b\n1.0\n1\n1\n1\n", "a b", "  0\r\n 1.1 " + NO_TIME + "\r\n-1 \r\n"},
        {"word after the number of tests", "1\nt\n1.0\n3 tests\n1 crit\n1 1 1\n", "t",
         "  0  0  0\r\n 1.1 " + NO_TIME + "\r\n 2.1 " + NO_TIME + "\r\n 3.1 " + NO_TIME + "\r\n-1 -1 -1 \r\n"},
        {"points row over two lines", "2\nt\n1.0\n2\n2\n1\n1\n1 1\nu\n2\n1\n1\n1\n", "t",
         "  0  0\r\n  0  0\r\n 1.1 " + NO_TIME + "\r\n 1.2 \r\n 2.1 " + NO_TIME + "\r\n 2.2 \r\n-1 -1 \r\n"},
        {"the last block of a name wins", "2\nt\n1.0\n2\n1\n1 1\nt\n1.0\n1\n1\n1\n", "t",
         "  0\r\n 1.1 " + NO_TIME + "\r\n-1 \r\n"},
        {"number of tests kept in 16 bits", "1\nt\n1.0\n65537\n1\n1\n", "t", "  0\r\n 1.1 " + NO_TIME + "\r\n-1 \r\n"},
        {"number of blocks kept in 16 bits", "65536\nt\n1.0\n1\n1\n1\n", "t", "\r\n"},
        {"empty name matches an empty argument", "1\n\n1.0\n1\n1\n1\n", "", "  0\r\n 1.1 " + NO_TIME + "\r\n-1 \r\n"},
        {"missing last point at the end reads 0", "1\nt\n1.0\n2\n1\n1 \n", "t",
         "  0  0\r\n 1.1 " + NO_TIME + "\r\n 2.1 " + NO_TIME + "\r\n-1 -1 \r\n"},
        {"blocks of other tasks may be larger", "2\nbig\n1.0\n30\n4\n" + big_rows + "t\n1.0\n1\n1\n1\n", "t",
         "  0\r\n 1.1 " + NO_TIME + "\r\n-1 \r\n"},
    };
    // Counts are kept modulo 65536. 65537 tests read as 1, and 65536 blocks read as 0, which finds
    // no task and leaves one CR LF.
    for (const auto& c : cases) {
        Description d(c.description, c.task);
        e2e::Result r = d.check(c.task);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(d.grd(c.task), c.grd) << c.name;
    }
}

// Status 106 marks an unreadable number and 201 a count beyond the task's table. Both 201 cases
// point just past the line end of the number of criteria: 0x12 = 3+3+5+4+3 bytes and 0x11 =
// 3+3+5+3+3. So both limits are checked only once both counts have been read.
TEST(ContestDescription, MalformedEndsTheRun) {
    const struct {
        const char* name;
        std::string description;
        int status;
        const char* address;
    } cases[] = {
        {"decimal comma", "1\nt\n1,5\n1\n1\n1\n", 106, "0x00000009"},
        {"blank line between blocks", "2\nu\n1.0\n1\n1\n1\n\nt\n1.0\n1\n1\n1\n", 106, "0x00000017"},
        {"more blocks announced than there are", "2\nt\n1.0\n1\n1\n1\n", 106, "0x00000014"},
        {"number of tests beyond 32 bits", "1\nt\n1.0\n2147483648\n1\n1\n", 106, "0x00000015"},
        {"empty file", "", 106, "0x00000000"},
        {"too many tests for the task", "1\nt\n1.0\n21\n1\n" + std::string(21, '1') + "\n", 201, "0x00000012"},
        {"too many criteria for the task", "1\nt\n1.0\n1\n4\n1\n1\n1\n1\n", 201, "0x00000011"},
    };
    for (const auto& c : cases) {
        Description d(c.description);
        e2e::Result r = d.check();
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, report(c.status, c.address)) << c.name;
        EXPECT_EQ(d.grd(), "<none>") << c.name;
    }
}

TEST(StartUp, MissingContestDescription) {
    e2e::Sandbox box;
    box.put("c/t.exe", "");
    box.make_dir("tests");
    e2e::Result r = box.run(e2e::program("chk_answer"), {"../tests", "t"}, "c");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "verseny.dat file does not exist\r\n");
    EXPECT_FALSE(box.exists("c/t.grd"));
    // With no arguments at all the status is 1 as well; the output is not compared.
    r = box.run(e2e::program("chk_answer"), {}, "c");  // no arguments at all
    EXPECT_EQ(r.status, 1);
}

TEST(StartUp, MissingContestantProgram) {
    e2e::Contest contest("t", 2, 1);
    contest.remove("c/t.exe");
    contest.test(1, "", "1", "1");
    // Test 2 has no files at all yet gets an empty verdict, not a file error. With the program
    // missing, every test gets 0 points and time -1, and only test 1 carries the message.
    e2e::expect_grades(contest, "chk_answer", crlf("  0  0\n 1.1 " + NO_EXE + "\n 2.1 \n-1 -1 \n"), "no exe");
    contest.make_dir("c/t.exe");  // a directory in its place cannot be opened either
    e2e::expect_grades(contest, "chk_answer", crlf("  0  0\n 1.1 " + NO_EXE + "\n 2.1 \n-1 -1 \n"), "directory");
}

// Judges often keep submissions read-only: a program file and a time file of
// mode 0444, owned by another user, are present and read like any other.
TEST(StartUp, ReadOnlyProgramAndTimeFile) {
    // Test 2's time file holds 88 and -2, and the grade file records -2.
    e2e::Contest contest("t", 2, 1);
    contest.test(1, "", "5", "5", time_file(77, 0));
    contest.test(2, "", "5", "6", time_file(88, -2));
    contest.run_as_other_user();
    // Mode 0444 lets the owner, the group and others only read.
    for (const char* name : {"c/t.exe", "c/t.st1", "c/t.st2"})
        fs::permissions(contest.path(name), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#ifdef _WIN32
    if (std::FILE* f = std::fopen(contest.path("c/t.exe").c_str(), "r+b")) {
        std::fclose(f);
        GTEST_SKIP() << "a read-only file opens for writing here (Wine run as root)";
    }
#endif
    e2e::expect_grades(contest, "chk_answer",
                       crlf("  1  0\n 1.1 HELYES\n 2.1 HIBA: Hib\xA0s kimenet\n77 -2 \n"), "read-only");
}

// In these cases, 250 and 0 record 250, 250 and -3 record -3, and -5 and 7 record -5. Bytes after
// the time file's values are ignored.
TEST(TestFiles, TimeFileValues) {
    const struct {
        std::string time;
        std::string recorded;
    } cases[] = {
        {time_file(250, 0), "250"},
        {time_file(250, -3), "-3"},
        {time_file(-5, 7), "-5"},
        {time_file(250, 0) + "xyzw", "250"},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("t", 1, 1);
        contest.test(1, "", "1", "1", c.time);
        e2e::expect_grades(contest, "chk_answer", crlf("  1\n 1.1 HELYES\n" + c.recorded + " \n"), c.recorded);
    }
}

TEST(TestFiles, ShortTimeFileEndsTheRun) {
    // Test 2's time file is cut to 0, 3 or 6 bytes, and the report points right after the last
    // byte present: 0, 3 or 6. Status 100 ends the whole run, so not even test 1's grades are
    // written.
    for (size_t size : {0, 3, 6}) {
        e2e::Contest contest("t", 2, 1);
        contest.test(1, "", "1", "1");
        contest.test(2, "", "1", "1", time_file(1, 2).substr(0, size));
        e2e::Result r = contest.check("chk_answer");
        EXPECT_EQ(r.status, 100);
        EXPECT_EQ(r.out, report(100, size < 4 ? (size ? "0x00000003" : "0x00000000") : "0x00000006")) << size;
        EXPECT_FALSE(contest.grade_file());
    }
}

// Each test lacks one file, in the order in which they are opened; only the
// first failure of a test is reported, and the next test opens normally.
TEST(TestFiles, MissingFilesInEachPosition) {
    // The results show the opening order: time file, contestant output, test input, reference
    // output. Test 1 lacks three files, but only the time file is reported. A missing time gives
    // -1; any other missing file still records the time.
    e2e::Contest contest("t", 7, 2);
    contest.test(1, std::nullopt, "1", std::nullopt, std::nullopt);  // time file first
    contest.test(2, "", "1", std::nullopt, time_file(20, 0));
    contest.test(3, std::nullopt, "1", "1", time_file(30, 0));
    contest.test(4, "", std::nullopt, "1", time_file(40, 0));
    contest.test(5, "", "1", "1", time_file(50, 0));
    contest.test(6, "", "1", "1", std::nullopt);
    contest.test(7, std::nullopt, "1", "1", time_file(70, 0));
    contest.make_dir("tests/t.be7");  // a directory cannot be opened as a file
    const e2e::Result r = contest.check("chk_answer");
    EXPECT_EQ(r.status, 0);
    // Test 2's missing output prints nothing, so six failing tests give five messages.
    EXPECT_EQ(r.out, crlf("Testlib error: Time file not found\n"
                          "Testlib error:Test input not found\n"
                          "Testlib error:Test outpout not found\n"
                          "Testlib error: Time file not found\n"
                          "Testlib error:Test input not found\n"));
    EXPECT_EQ(contest.grade_file(), crlf("  0  0  0  0  1  0  0\n"
                                         "  0  0  0  0  0  0  0\n"
                                         " 1.1 " + NO_TIME + "\n 1.2 \n"
                                         " 2.1 " + NO_OUTPUT + "\n 2.2 \n"
                                         " 3.1 " + NO_INPUT + "\n 3.2 \n"
                                         " 4.1 " + NO_REFERENCE + "\n 4.2 \n"
                                         " 5.1 HELYES\n 5.2 \n"
                                         " 6.1 " + NO_TIME + "\n 6.2 \n"
                                         " 7.1 " + NO_INPUT + "\n 7.2 \n"
                                         "-1 20 30 40 50 -1 70 \n"));
}

TEST(TestFiles, TimeFileThatIsADirectory) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1", std::nullopt);
    contest.make_dir("c/t.st1");
    const e2e::Result r = contest.check("chk_answer");
    EXPECT_EQ(r.out, "Testlib error: Time file not found\r\n");
    // A directory as the time file counts as a missing one: the message, 0 points and time -1.
    EXPECT_EQ(contest.grade_file(), crlf("  0\n 1.1 " + NO_TIME + "\n-1 \n"));
}

TEST(GradeFile, CannotBeCreated) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1");
    contest.make_dir("c/t.grd");
    const e2e::Result r = contest.run(e2e::program("chk_answer"), {"../tests", "t"}, "c");
    // A directory named t.grd cannot be replaced, so the run ends with status 5 and a report at
    // address 0.
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, report(5, "0x00000000"));
}

}  // namespace
