// chk_compare: the contestant output against the reference output as tokens
// (numbers within tolerances), lines or bytes; per output, or per line when a
// task has several criteria; its options and their errors; bounded memory.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::RIGHT;
using Args = std::vector<std::string>;

// This text is printed after the line that names the error, for every option error; each of its
// lines ends in CR LF.
const std::string USAGE =
    "usage: chk_compare [--mode=tokens|lines|bytes] [--abs=X] [--rel=X] [--ignore-case] <test directory> <task name>\r\n";

// The run of chk_compare in the contestant's directory: the options, then
// the test directory and the task name.
e2e::Result run(const e2e::Contest& contest, Args args) {
    // The options come first, and the test directory and task name go last. Since args is taken by
    // value, the caller's list is left as it was.
    args.insert(args.end(), {"../tests", contest.task});
    return contest.run(e2e::program("chk_compare"), args, "c");
}

// The messages, code page 852 bytes.
std::string differs(const std::string& where, const std::string& expected, const std::string& received) {
    // where names the item, such as "3. elem". expected and received come already in the form the
    // checker prints them: lines quoted, and bytes as "$" with two hex digits.
    return "HIBA: " + where + ": v\xA0rt " + expected + ", kapott " + received;
}
std::string fewer(const std::string& what, const std::string& expected) {
    // The unit is whatever follows the first blank of what, so "3. elem" gives "elem". With no
    // blank, find gives npos, npos + 1 wraps to 0, and the whole of what is kept.
    const std::string unit = what.substr(what.find(' ') + 1);
    return "HIBA: kevesebb " + unit + " a v\xA0rtn\xA0l, hi\xA0nyz\xA2 " + what + ": " + expected;
}
// Built the same way as fewer; received is the first item beyond the expected ones.
std::string more(const std::string& what, const std::string& received) {
    const std::string unit = what.substr(what.find(' ') + 1);
    return "HIBA: t\x94" "bb " + unit + " a v\xA0rtn\xA0l, f\x94l\x94sleges " + what + ": " + received;
}
// The unit word of bytes mode, in the same code page. It follows the position, as in "6. " + BYTE.
const std::string BYTE = "b\xA0jt";

// One run of chk_compare on a one-test task named sum. The number of rows sets the number of
// criteria.
struct Case {
    const char* name;
    Args options;
    std::string reference;
    std::string output;
    e2e::Rows rows;  // one per criterion
};

// Every case gets a fresh contest, so no grade file or output carries over between cases. A
// verdict appears only in the grade file: the exit status must be 0 and standard output empty even
// when the output is wrong.
void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        e2e::Contest contest("sum", 1, static_cast<int>(c.rows.size()));
        contest.test(1, "input", c.reference, c.output);
        const e2e::Result r = run(contest, c.options);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd(c.rows)) << c.name;
    }
}

// right is one point with the RIGHT message; wrong gives 0 points with the message passed to it.
const std::pair<int, std::string> right{1, RIGHT};
std::pair<int, std::string> wrong(const std::string& message) { return {0, message}; }

// Tokens mode is the default. Any run of blanks, tabs and line ends separates tokens, and with no
// tolerance tokens match only byte for byte, so "1.0" and "1" differ.
TEST(ChkCompare, Tokens) {
    const std::string a100(100, 'a');
    // x25 is "x", 21 'a' and "..." (25 bytes); y26 is "y", 22 'a' and "..." (26 bytes). A token
    // that differs at its first byte is shown from its start and cut to these lengths.
    const std::string x25 = std::string("x").append(21, 'a').append("...");
    const std::string y26 = std::string("y").append(22, 'a').append("...");
    // A long token is shown from its first differing byte, so 100 'a' against 99 'a' plus "b"
    // shows "...a" and "...b". A 50-byte prefix has nothing left from that point, so it shows only
    // "...". Control bytes of the output, such as ESC, print as "?".
    expect_cases({
        {"any white space between tokens", {}, "1 2\n3\n", "  1\t2\r\n\r\n3", {right}},
        {"a token differs", {}, "1 2 3", "1 2 4", {wrong(differs("3. elem", "3", "4"))}},
        {"the output ends early", {}, "1 2 3\n", "1 2\n", {wrong(fewer("3. elem", "3"))}},
        {"an extra token", {}, "1 2", "1 2 3", {wrong(more("3. elem", "3"))}},
        {"empty output", {}, "42\r\n", "", {wrong(fewer("1. elem", "42"))}},
        {"nothing expected, white space came", {}, "", " \r\n", {right}},
        {"no tolerance: numbers are text", {}, "1.0", "1", {wrong(differs("1. elem", "1.0", "1"))}},
        {"no tolerance: -0 is not 0", {}, "0", "-0", {wrong(differs("1. elem", "0", "-0"))}},
        {"the end mark is a byte of a token", {}, "5", "5\x1A", {wrong(differs("1. elem", "5", "5?"))}},
        {"case counts", {}, "Yes", "yes", {wrong(differs("1. elem", "Yes", "yes"))}},
        {"case ignored", {"--ignore-case"}, "Yes NO", "yES no", {right}},
        {"only ASCII letters have a case", {"--ignore-case"}, "\x90", "\x82", {wrong(differs("1. elem", "\x90", "\x82"))}},
        {"a long token differing late: shown from there", {}, a100, a100.substr(1) + "b",
         {wrong(differs("1. elem", "...a", "...b"))}},
        {"a long token differing early: cut to fit", {}, "x" + a100, "y" + a100, {wrong(differs("1. elem", x25, y26))}},
        {"a prefix of the expected token", {}, a100, a100.substr(50), {wrong(differs("1. elem", "..." + std::string(42, 'a') + "...", "..."))}},
        {"control bytes of the output shown as ?", {}, "a", "\x01\x1B[2J", {wrong(differs("1. elem", "a", "??[2J"))}},
    });
}

TEST(ChkCompare, Numbers) {
    // Any tolerance, even --abs=0, turns on numeric comparison for tokens that both read as
    // numbers, so ".5" equals "0.5" and "-0" equals "0". A token longer than 255 bytes, or one
    // that is a number on one side only, is compared as text.
    const Args abs3 = {"--abs=0.001"}, abs6 = {"--abs=1e-6"}, rel9 = {"--rel=1e-9"}, zero = {"--abs=0"};
    // This is the largest finite double. Its difference from its own negation is beyond the range
    // of double, and the pair is still wrong at 0.001.
    const std::string max = "1.7976931348623157e308";
    // The relative tolerance scales with the expected value. With --rel=0.1, 110 against 100
    // differs by 10, which is within 0.1 × 100. 111 differs by 11, outside 10 though inside 0.1 ×
    // 111. 1e309 reads as infinity, NaN matches only NaN, and an infinity matches only one of the
    // same sign.
    expect_cases({
        {"absolute: just inside", abs3, "1", "1.001", {right}},
        {"absolute: just outside", abs3, "1", "1.0011", {wrong(differs("1. elem", "1", "1.0011"))}},
        {"absolute: the rounding of 1e-6", abs6, "1 -1", "1.000001 -0.999999", {right}},
        {"absolute: 1e-6 just outside", abs6, "1", "1.0000011", {wrong(differs("1. elem", "1", "1.0000011"))}},
        {"relative: just inside", rel9, "1000000", "1000000.001", {right}},
        {"relative: just outside", rel9, "1000000", "999999.9989", {wrong(differs("1. elem", "1000000", "999999.9989"))}},
        {"relative to the expected value", {"--rel=0.1"}, "100 110", "110 100", {right}},
        {"relative: not to the received value", {"--rel=0.1"}, "100", "111", {wrong(differs("1. elem", "100", "111"))}},
        {"either tolerance", {"--abs=0.5", "--rel=1e-9"}, "1e9 0", "1000000000.9 0.4", {right}},
        {"numbers in any form", zero, "0.5 5 100000 -0 +3", ".5 5. 1e5 0 3.0E0", {right}},
        {"1e308", rel9, "1e308", "1.0000000001e308", {right}},
        {"1e309 is infinity", rel9, "1e308", "1e309", {wrong(differs("1. elem", "1e308", "1e309"))}},
        {"overflow equals infinity", zero, "1e309 -1e400", "inf -Infinity", {right}},
        {"a difference beyond the range", abs3, max, "-" + max, {wrong(differs("1. elem", max, "-" + max))}},
        {"NaN equals NaN", zero, "nan", "NaN", {right}},
        {"NaN against a number", zero, "nan", "1", {wrong(differs("1. elem", "nan", "1"))}},
        {"a number against NaN", zero, "1", "nan", {wrong(differs("1. elem", "1", "nan"))}},
        {"infinity equals itself", zero, "inf", "+INF", {right}},
        {"infinities of both signs", zero, "inf", "-inf", {wrong(differs("1. elem", "inf", "-inf"))}},
        {"infinity against a large number", {"--rel=1"}, "inf", "1e300", {wrong(differs("1. elem", "inf", "1e300"))}},
        {"a number on the expected side only", {"--abs=1"}, "5", "five", {wrong(differs("1. elem", "5", "five"))}},
        {"a number on the received side only", {"--abs=1"}, "abc", "1", {wrong(differs("1. elem", "abc", "1"))}},
        {"a decimal comma is no number", {"--abs=1"}, "1.5", "1,5", {wrong(differs("1. elem", "1.5", "1,5"))}},
        {"hexadecimal is no number", {"--abs=1"}, "16", "0x10", {wrong(differs("1. elem", "16", "0x10"))}},
        {"words compare as text", {"--abs=1", "--ignore-case"}, "1 Ab 1e", "1.5 aB 1E", {right}},
        {"a number longer than 255 bytes is text", zero, "1", std::string(300, '0') + "1",
         {wrong(differs("1. elem", "1", std::string(47, '0') + "..."))}},
    });
}

// In lines mode a line ends at CR LF, LF or a lone CR. Blanks and tabs at the end of a line are
// dropped, but blanks elsewhere count. Empty lines at the end of either output are ignored, and
// messages quote the lines.
TEST(ChkCompare, Lines) {
    const Args lines = {"--mode=lines"};
    // A 200-byte common start: lines that differ at byte 201 are shown from there, as "...X" and
    // "...Y".
    const std::string a200(200, 'a');
    expect_cases({
        {"CR LF, LF, lone CR; trailing blanks", lines, "a b\nc\nd\n", "a b  \r\nc\t\rd", {right}},
        {"blanks and tabs at the end alike", lines, "a \t", "a\t ", {right}},
        {"empty lines at the end", lines, "a\n", "a\n\n \r\n", {right}},
        {"empty lines expected at the end", lines, "a\n\n\n", "a", {right}},
        {"blanks inside a line count", lines, "a b", "a  b", {wrong(differs("1. sor", "\"a b\"", "\"a  b\""))}},
        {"leading blanks count", lines, "x\na", "x\n a", {wrong(differs("2. sor", "\"a\"", "\" a\""))}},
        {"an empty line inside counts", lines, "a\nb", "a\n\nb", {wrong(differs("2. sor", "\"b\"", "\"\""))}},
        {"the last line missing", lines, "a\nb\n", "a\n", {wrong(fewer("2. sor", "\"b\""))}},
        {"empty output", lines, "x\n", "", {wrong(fewer("1. sor", "\"x\""))}},
        {"an extra line after empty ones", lines, "a\n", "a\n\n  c\n", {wrong(more("3. sor", "\"  c\""))}},
        {"case counts", lines, "Hello World", "hello world",
         {wrong(differs("1. sor", "\"Hello World\"", "\"hello world\""))}},
        {"case ignored", {"--mode=lines", "--ignore-case"}, "Hello World", "hello WORLD", {right}},
        {"a long line differing late", lines, a200 + "X", a200 + "Y", {wrong(differs("1. sor", "\"...X\"", "\"...Y\""))}},
        {"tokens mode would agree", lines, "1 2", "1\n2", {wrong(differs("1. sor", "\"1 2\"", "\"1\""))}},
    });
}

// Bytes mode compares raw bytes, counted from 1, so CR LF against LF differs at byte 2.
TEST(ChkCompare, Bytes) {
    const Args bytes = {"--mode=bytes"};
    // Seven bytes, including a NUL and the end mark. The length must be given because, without it,
    // the literal's NUL would end the string after five bytes.
    const std::string nul("a b\r\n\0\x1A", 7);
    // The NUL is byte 6, shown as $00 against the blank's $20. A missing or extra byte is named by
    // its position just past the shorter output.
    expect_cases({
        {"the same bytes", bytes, nul, nul, {right}},
        {"a NUL byte differs", bytes, nul, "a b\r\n \x1A", {wrong(differs("6. " + BYTE, "$00", "$20"))}},
        {"both empty", bytes, "", "", {right}},
        {"CR LF against LF", bytes, "a\r\n", "a\n", {wrong(differs("2. " + BYTE, "$0D", "$0A"))}},
        {"a trailing blank counts", bytes, "a", "a ", {wrong(more("2. " + BYTE, "$20"))}},
        {"the last line end missing", bytes, "ab\n", "ab", {wrong(fewer("3. " + BYTE, "$0A"))}},
        {"empty output", bytes, "\xFF", "", {wrong(fewer("1. " + BYTE, "$FF"))}},
    });
}

// With several criteria, row r is line r of both outputs, judged whatever
// the other rows got; lines after the last row are not read.
TEST(ChkCompare, OneLinePerCriterion) {
    // With several criteria, each row compares one line. A row whose line the output lacks gets
    // the message built here for that line number.
    const std::string no_2 = "HIBA: nincs 2. sor", no_3 = "HIBA: nincs 3. sor";
    expect_cases({
        {"both right, further lines ignored", {}, "5\n7 8\n", "5\r\n 7  8 \r\nextra\n", {right, right}},
        {"the first wrong, the second right", {}, "5\n7\n", "6\n7\n", {wrong(differs("1. elem", "5", "6")), right}},
        {"a token of row 2 differs", {}, "5\n7 8\n", "5\n7 9", {right, wrong(differs("2. elem", "8", "9"))}},
        {"one line of three", {}, "1\n2\n3\n", "1\n", {right, wrong(no_2), wrong(no_3)}},
        {"both numbers on line 1", {}, "5\n7\n", "5 7\n", {wrong(more("2. elem", "7")), wrong(no_2)}},
        {"an empty line 2 against an empty one", {}, "5\n\n", "5", {right, right}},
        {"empty output", {}, "5\n7\n", "", {wrong("HIBA: nincs 1. sor"), wrong(no_2)}},
        {"lone CR line ends", {}, "5\n7\n", "5\r7\r", {right, right}},
        {"numbers within a tolerance", {"--abs=1e-3"}, "1.0\n2.0\n", "1.0004\n3\n",
         {right, wrong(differs("1. elem", "2.0", "3"))}},
        {"lines", {"--mode=lines"}, "a b\nc\n", "a b \r\nC\n", {right, wrong(differs("2. sor", "\"c\"", "\"C\""))}},
        {"lines, the case ignored", {"--mode=lines", "--ignore-case"}, "a b\nc\n", "A B\nC", {right, right}},
        {"bytes: a line with its LF", {"--mode=bytes"}, "ab\ncd\n", "ab\r\ncd\n",
         {wrong(differs("3. " + BYTE, "$0A", "$0D")), right}},
        {"bytes: the last LF missing", {"--mode=bytes"}, "ab\ncd\n", "ab\ncd", {right, wrong(fewer("3. " + BYTE, "$0A"))}},
    });
}

// The options stay for every test of the run, and the library's per-test
// files work as for every checker.
TEST(ChkCompare, EveryTestOfTheRun) {
    // Three tests run under one set of options. Test 1 is right by the tolerance and test 2 by the
    // case. Test 3 has no output file and gets NO_OUTPUT, as with any checker.
    e2e::Contest contest("sum", 3, 1);
    contest.test(1, "", "1.0", "1.0001");
    contest.test(2, "", "Abc", "aBC");
    contest.test(3, "", "1", std::nullopt);
    const e2e::Result r = run(contest, {"--ignore-case", "--abs=0.001"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(contest.grade_file(), e2e::grd({{right}, {right}, {{0, e2e::NO_OUTPUT}}}, {100, 100, 100}));
}

// Each bad option exits with 64 and prints "chk_compare: " with the error line, then the usage. No
// grade file is left, and the one planted in c is gone as well.
TEST(ChkCompare, BadOptionsAreAUsageError) {
    const struct {
        Args options;
        std::string line;
    } cases[] = {
        {{"--mode=words"}, "unknown mode in --mode=words (tokens, lines or bytes)"},
        {{"--mode"}, "unknown option --mode"},
        {{"--abs"}, "unknown option --abs"},
        {{"--abs="}, "not a tolerance: --abs= (a real number, 0 or more)"},
        {{"--abs=x"}, "not a tolerance: --abs=x (a real number, 0 or more)"},
        {{"--rel=-1e-9"}, "not a tolerance: --rel=-1e-9 (a real number, 0 or more)"},
        {{"--abs=inf"}, "not a tolerance: --abs=inf (a real number, 0 or more)"},
        {{"--abs=nan"}, "not a tolerance: --abs=nan (a real number, 0 or more)"},
        {{"--rel=1e-9", "--rel=1e-6"}, "option given twice: --rel"},
        {{"--mode=lines", "--rel=0.1"}, "--abs and --rel need --mode=tokens"},
        {{"--mode=bytes", "--ignore-case"}, "--ignore-case does not go with --mode=bytes"},
        {{"--ignore-case=yes"}, "unknown option --ignore-case=yes"},
        {{"-i"}, "unknown option -i"},
        {{"../tests", "sum", "--abs=1"}, "unknown option ../tests"},  // options come first
    };
    for (const auto& c : cases) {
        e2e::Contest contest("sum", 1, 1);
        contest.test(1, "", "1", "1");
        contest.put("c/sum.grd", "planted");
        // The directory and task name are appended after the given arguments. In the last case the
        // first "../tests" therefore stands where an option is read and is refused.
        Args args = c.options;
        args.insert(args.end(), {"../tests", "sum"});
        const e2e::Result r = contest.run(e2e::program("chk_compare"), args, "c");
        EXPECT_EQ(r.status, 64) << c.line;
        EXPECT_EQ(r.out, "chk_compare: " + c.line + "\r\n" + USAGE) << c.line;
        EXPECT_FALSE(contest.grade_file()) << c.line;
    }
    // Too few arguments give the same exit code and usage, with their own error line.
    e2e::Contest contest("sum", 1, 1);
    const e2e::Result r = contest.run(e2e::program("chk_compare"), {"../tests"}, "c");
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "chk_compare: the test directory and the task name are missing\r\n" + USAGE);
}

#ifndef _WIN32
// A sparse file of size bytes: zero bytes, then the given last bytes.
void sparse(const e2e::Sandbox& box, const std::string& rel, uint64_t size, const std::string& last) {
    // put creates the file empty. truncate grows it to size minus the last bytes, and the grown
    // part reads as zero bytes without being written. fopen with "ab" then appends the last bytes.
    // size must be at least last.size(), or the subtraction wraps.
    box.put(rel, "");
    const std::string path = box.path(rel);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size - last.size())), 0);
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(last.data(), 1, last.size(), f);
    std::fclose(f);
}

// Runs the checker and gives its peak resident memory in KiB.
long peak_kib(const e2e::Contest& contest, const Args& options) {
    const std::string program = e2e::program("chk_compare"), dir = contest.path("c");
    std::vector<std::string> args = {program};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"../tests", contest.task});
    // The child moves into c and then execs the checker. The codes 250 and 251 mark a failed chdir
    // or exec, and either fails the exit-status check below.
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(250);
        std::vector<char*> argv;
        // args is not const, so data() gives the char* that execv's argument array takes.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(251);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 waits for this child alone and fills in its resource use. ru_maxrss is its peak
    // resident set, which Linux gives in KiB.
    EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return usage.ru_maxrss;
}

// A 200 MiB token, and line, against one that differs in its last byte: the
// outputs are compared as they are read, whatever their size.
TEST(ChkCompare, MemoryStaysBoundedWhateverTheOutputHolds) {
    // 200 MiB is 209715200 bytes; in bytes mode the expected message names this position.
    const uint64_t size = 200ULL << 20;
    e2e::Contest contest("sum", 1, 1);
    // test writes the usual files first, and sparse then replaces both outputs.
    contest.test(1, "", "", "");
    // The reference is all zero bytes; the output is zero bytes and a final "1". A zero byte is
    // not white space, so each output is a single 200 MiB token, or a single line. The zero byte
    // is shown as "?".
    sparse(contest, "tests/sum.ki1", size, std::string(1, '\0'));
    sparse(contest, "c/sum.ki1", size, "1");
    const struct {
        Args options;
        std::string message;
    } cases[] = {
        {{"--abs=1"}, differs("1. elem", "...?", "...1")},
        {{"--mode=lines"}, differs("1. sor", "\"...?\"", "\"...1\"")},
        {{"--mode=bytes"}, differs(std::to_string(size) + ". " + BYTE, "$00", "$31")},
    };
    for (const auto& c : cases) {
        const long kib = peak_kib(contest, c.options);
        // 64 MiB is under a third of one output, so the checker cannot hold either output whole
        // and must compare as it reads.
        EXPECT_LT(kib, 64 * 1024) << c.message;
        // Each case reruns on the same files. The grade file names the last byte, as "...?"
        // against "...1" or $00 against $31.
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{0, c.message}})) << c.message;
    }
}
#endif

}  // namespace
