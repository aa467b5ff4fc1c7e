// chk_number: one integer per test; a wrong answer's message names both values.
#include <gtest/gtest.h>

#include "e2e.h"

namespace {

const std::string RIGHT = "HELYES";
const std::string FORMAT = "HIBA: Output form\xA0tum hiba";

// "HIBA: Hibás kimenet, a megoldás <expected> és nem <received>" in code page 852.
std::string wrong(const std::string& expected, const std::string& received) {
    return "HIBA: Hib\xA0s kimenet, a megold\xA0s " + expected + " \x82s nem " + received;
}

struct Case {
    const char* name;
    std::string reference;
    std::string output;
    int grade;
    std::string message;
};

TEST(ChkNumber, Verdicts) {
    const Case cases[] = {
        {"blank lines and words around", "42\r\n", "\r\n   42 and words\r\nmore\r\n", 1, RIGHT},
        {"wrong value names both", "5\r\n", "7\r\n", 0, wrong("5", "7")},
        {"negative expected keeps its sign", "-3\r\n", "3\r\n", 0, wrong("-3", "3")},
        {"no bytes at all", "5\r\n", "", 0, FORMAT},
        {"only a line end reads 0", "0\r\n", "\r\n", 1, RIGHT},
        {"only a line end against 5", "5\r\n", "\r\n", 0, wrong("5", "0")},
        {"ends right after the digit", "42\r\n", "42", 1, RIGHT},
        {"number with a letter attached", "42\r\n", "42x\r\n", 0, FORMAT},
        {"end mark attached", "42", "42\x1A", 0, FORMAT},
        {"beyond 32 bits", "5\r\n", "2147483648\r\n", 0, FORMAT},
        {"lowest 32-bit value", "-2147483648", "-2147483648", 1, RIGHT},
        {"leading zeros and plus", "42", "+0042", 1, RIGHT},
        {"word first", "42", "answer 42", 0, FORMAT},
        {"reference of only blanks reads 0", "  \r\n", "1", 0, wrong("0", "1")},
    };
    for (const Case& c : cases) {
        e2e::Contest contest("number", 1, 1);
        contest.test(1, "whatever", c.reference, c.output);
        e2e::Result r = contest.check("chk_number");
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{c.grade, c.message}})) << c.name;
    }
}

// The longest messages fit the 80-byte message cell whole.
TEST(ChkNumber, LongestMessagesAreKeptWhole) {
    const struct {
        std::string expected, received;
        size_t length;
    } cases[] = {
        {"-2147483648", "2147483647", 61},
        {"-2147483648", "-2147483647", 62},
    };
    for (const auto& c : cases) {
        const std::string message = wrong(c.expected, c.received);
        ASSERT_EQ(message.size(), c.length);
        e2e::Contest contest("number", 1, 1);
        contest.test(1, "", c.expected + "\r\n", c.received + "\r\n");
        contest.check("chk_number");
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{0, message}})) << c.length;
    }
}

TEST(ChkNumber, TestInputNeverMattersAndOnlyRowOneIsWritten) {
    for (const std::string input : {"", "garbage\x1A", "1 2 3\r\n"}) {
        e2e::Contest contest("number", 1, 2);
        contest.test(1, input, "3", "4");
        contest.check("chk_number");
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{0, wrong("3", "4")}, {0, ""}}));
    }
}

TEST(ChkNumber, MalformedReferenceEndsTheRun) {
    for (const std::string reference : {"", "x", "5x"}) {
        e2e::Contest contest("number", 1, 1);
        contest.test(1, "", reference, "3");
        e2e::Result r = contest.check("chk_number");
        EXPECT_EQ(r.status, 106);
        EXPECT_EQ(r.out.rfind("Runtime error 106 at 0x", 0), 0u) << r.out;
        EXPECT_FALSE(contest.grade_file());
    }
}

}  // namespace
