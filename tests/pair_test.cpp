// chk_pair: two integers on two lines, each judged on its own row; row 2 is
// judged whatever row 1 got.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
using e2e::WRONG;

const std::string NO_LINE_2 = "HIBA: nincs 2. sor";

struct Case {
    const char* name;
    std::string output;  // against the reference 5 and 7
    std::pair<int, std::string> row1, row2;
};

TEST(ChkPair, Verdicts) {
    const std::pair<int, std::string> right{1, RIGHT}, format{0, FORMAT}, wrong{0, WRONG}, no_line_2{0, NO_LINE_2};
    const Case cases[] = {
        {"both right", "5\r\n7\r\n", right, right},
        {"first wrong, second right", "4\r\n7\r\n", wrong, right},
        {"first right, second wrong", "5\r\n8\r\n", right, wrong},
        {"second unreadable", "5\r\n7x\r\n", right, format},
        {"empty output", "", format, no_line_2},
        {"only white space: X reads 0, nothing left", " \r\n", wrong, no_line_2},
        {"word, then B on line 2", "five\r\n7\r\n", format, right},
        {"word, blank, B on line 1", "five 7\r\n", format, right},
        {"number too large, blank, B", "99999999999 7\r\n", format, right},
        {"word ending the data", "five", format, no_line_2},
        {"word with the end mark attached", "five\x1A", format, no_line_2},
        {"one line ending after its digit", "5", right, no_line_2},
        {"one line with its line end", "5\r\n", right, no_line_2},
        {"both numbers on line 1", "5 7\r\n", right, no_line_2},
        {"end mark after line 1", "5\r\n\x1A" "7\r\n", right, no_line_2},
        {"empty line 2, B on line 3", "5\r\n\r\n7\r\n", right, right},
        {"empty lines before the first number", "\r\n\n5\r\n7", right, right},
        {"lone CR line ends", "5\r7\r", right, right},
        {"line 1 then only white space", "5\r\n\r\n", right, wrong},
        {"text after the numbers, further lines", "5 apples\r\n7 pears\r\n9\r\n", right, right},
    };
    for (const Case& c : cases) {
        e2e::Contest contest("pair", 1, 2);
        contest.test(1, "whatever", "5\r\n7\r\n", c.output);
        e2e::expect_grades(contest, "chk_pair", e2e::one_test_grd({c.row1, c.row2}), c.name);
    }
}

// White space alone after line 1 reads as 0: right only when B is 0.
TEST(ChkPair, WhiteSpaceAfterLineOneReadsZero) {
    e2e::Contest contest("pair", 1, 2);
    contest.test(1, "", "5 and more\r\n0\r\nignored\r\n", "5\r\n  \r\n");
    e2e::expect_grades(contest, "chk_pair", e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}), "B of 0");
}

TEST(ChkPair, RowThreeIsNeverTouched) {
    e2e::Contest contest("pair", 1, 3);
    contest.test(1, "", "5\r\n7\r\n", "5\r\n7\r\n");
    e2e::expect_grades(contest, "chk_pair", e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}, {0, ""}}), "3 rows");
}

TEST(ChkPair, MalformedReferenceEndsTheRun) {
    const struct {
        const char* name;
        std::string reference;
        uint32_t address;
    } cases[] = {
        {"B missing, no byte left", "5", 1},
        {"B not a number", "5\r\nx\r\n", 4},
        {"A not a number", "five\r\n7\r\n", 4},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("pair", 1, 2);
        contest.test(1, "", c.reference, "5\r\n7\r\n");
        e2e::expect_runtime_error(contest, "chk_pair", 106, c.address, c.name);
    }
}

}  // namespace
