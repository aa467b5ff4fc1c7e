// chk_number: one integer per test; a wrong answer's message names both values.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
using e2e::wrong_value;

// Each row gives a name, the reference, the contestant's output, the score and the message. A bare
// line end reads as 0, but no bytes at all is a format error. The range is exactly 32-bit signed,
// so 2147483648 fails while -2147483648 passes.
TEST(ChkNumber, Verdicts) {
    e2e::expect_row_one("chk_number", "number", {
        {"blank lines and words around", "42\r\n", "\r\n   42 and words\r\nmore\r\n", 1, RIGHT},
        {"wrong value names both", "5\r\n", "7\r\n", 0, wrong_value("5", "7")},
        {"negative expected keeps its sign", "-3\r\n", "3\r\n", 0, wrong_value("-3", "3")},
        {"no bytes at all", "5\r\n", "", 0, FORMAT},
        {"only a line end reads 0", "0\r\n", "\r\n", 1, RIGHT},
        {"only a line end against 5", "5\r\n", "\r\n", 0, wrong_value("5", "0")},
        {"ends right after the digit", "42\r\n", "42", 1, RIGHT},
        {"number with a letter attached", "42\r\n", "42x\r\n", 0, FORMAT},
        {"end mark attached", "42", "42\x1A", 0, FORMAT},
        {"beyond 32 bits", "5\r\n", "2147483648\r\n", 0, FORMAT},
        {"lowest 32-bit value", "-2147483648", "-2147483648", 1, RIGHT},
        {"leading zeros and plus", "42", "+0042", 1, RIGHT},
        {"word first", "42", "answer 42", 0, FORMAT},
        {"reference of only blanks reads 0", "  \r\n", "1", 0, wrong_value("0", "1")},
    });
}

// The longest messages fit the 80-byte message cell whole.
TEST(ChkNumber, LongestMessagesAreKeptWhole) {
    // The 11-byte expected value against the two widest received values gives messages of 61 and
    // 62 bytes, both under the 80-byte cell.
    const struct {
        std::string expected, received;
        size_t length;
    } cases[] = {
        {"-2147483648", "2147483647", 61},
        {"-2147483648", "-2147483647", 62},
    };
    for (const auto& c : cases) {
        const std::string message = wrong_value(c.expected, c.received);
        // The length is asserted before grading, so a change in the message's wording shows up as
        // a length mismatch before any contest runs.
        ASSERT_EQ(message.size(), c.length);
        e2e::Contest contest("number", 1, 1);
        contest.test(1, "", c.expected + "\r\n", c.received + "\r\n");
        e2e::expect_grades(contest, "chk_number", e2e::one_test_grd({{0, message}}), message);
    }
}

// The test input ranges from empty to a line with the end mark attached, and the grade must be the
// same each time. Row 2 keeps score 0 with an empty message.
TEST(ChkNumber, TestInputNeverMattersAndOnlyRowOneIsWritten) {
    for (const std::string input : {"", "garbage\x1A", "1 2 3\r\n"}) {
        e2e::Contest contest("number", 1, 2);
        contest.test(1, input, "3", "4");
        e2e::expect_grades(contest, "chk_number", e2e::one_test_grd({{0, wrong_value("3", "4")}, {0, ""}}), input);
    }
}

// A reference with no readable integer ends the run instead of grading the output: one that is
// empty, a lone word, or a number with a letter attached. The same string is passed for every
// case.
TEST(ChkNumber, MalformedReferenceEndsTheRun) {
    e2e::expect_data_errors("chk_number", "number", 1, "3",
                            {
                                {"empty reference", "", "", 106, 0},
                                {"word", "", "x", 106, 1},
                                {"letter attached", "", " 5x\r\n", 106, 3},
                            });
}

}  // namespace
