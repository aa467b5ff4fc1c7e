// chk_answer: one integer per test; a wrong answer's message names neither value.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
using e2e::WRONG;

// Each row holds a name, the reference output, the contestant output, then the points and message
// expected on row one. The output's first integer is read after any white space and compared by
// value, so "+42" and "0042" both match 42. Bytes stuck to it, as in "42x" or the end mark, make a
// format error.
TEST(ChkAnswer, Verdicts) {
    // An output of only a line end reads as 0: it is right against 0 and wrong against 5. An
    // output with no bytes at all is a format error.
    e2e::expect_row_one("chk_answer", "answer", {
        {"blank lines and words around", "42\r\n", "\r\n   42 and words\r\nmore\r\n", 1, RIGHT},
        {"wrong value", "5\r\n", "7\r\n", 0, WRONG},
        {"no bytes at all", "5\r\n", "", 0, FORMAT},
        {"only a line end reads 0", "0\r\n", "\r\n", 1, RIGHT},
        {"only a line end against 5", "5\r\n", "\r\n", 0, WRONG},
        {"number with a letter attached", "42\r\n", "42x\r\n", 0, FORMAT},
        {"beyond 32 bits", "5\r\n", "2147483648", 0, FORMAT},
        {"lowest 32-bit value", "-2147483648", "-2147483648", 1, RIGHT},
        {"plus sign", "42", "+42", 1, RIGHT},
        {"leading zeros", "42", "0042", 1, RIGHT},
        {"word first", "42", "answer 42", 0, FORMAT},
        {"end mark attached", "42", "42\x1A", 0, FORMAT},
        {"reference of only blanks reads 0", "  \r\n", "0", 1, RIGHT},
    });
}

// Whatever the test input holds, whether empty or ending in an end mark, reference "3" against
// output "3" stays RIGHT.
TEST(ChkAnswer, TestInputNeverMatters) {
    for (const std::string input : {"", "garbage\x1A", "1 2 3\r\n"}) {
        e2e::Contest contest("answer", 1, 1);
        contest.test(1, input, "3", "3");
        contest.check("chk_answer");
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{1, RIGHT}}));
    }
}

// Two criteria and a wrong answer: row one gets 0 and the message, while row two is left at 0 with
// an empty message.
TEST(ChkAnswer, OnlyRowOneIsWritten) {
    e2e::Contest contest("answer", 1, 2);
    contest.test(1, "", "3", "4");
    contest.check("chk_answer");
    EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{0, WRONG}, {0, ""}}));
}

// A reference that is not an integer ends the run with code 106 instead of giving a verdict. The
// last value is 0 for the empty reference and 1 for the one-byte word.
TEST(ChkAnswer, MalformedReferenceEndsTheRun) {
    e2e::expect_data_errors("chk_answer", "answer", 1, "3",
                            {
                                {"empty reference", "", "", 106, 0},
                                {"word", "", "x", 106, 1},
                            });
}

}  // namespace
