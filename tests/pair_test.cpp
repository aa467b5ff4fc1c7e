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

TEST(ChkPair, Verdicts) {
    // A score and message for one row; each case lists row 1, then row 2.
    const std::pair<int, std::string> right{1, RIGHT}, format{0, FORMAT}, wrong{0, WRONG}, no_line_2{0, NO_LINE_2};
    const std::string IN = "whatever", REF = "5\r\n7\r\n";  // every output is judged against A = 5, B = 7
    e2e::expect_cases("chk_pair", "pair", {
        {"both right", IN, REF, "5\r\n7\r\n", {right, right}},
        {"first wrong, second right", IN, REF, "4\r\n7\r\n", {wrong, right}},
        {"first right, second wrong", IN, REF, "5\r\n8\r\n", {right, wrong}},
        {"second unreadable", IN, REF, "5\r\n7x\r\n", {right, format}},
        {"empty output", IN, REF, "", {format, no_line_2}},
        {"only white space: X reads 0, nothing left", IN, REF, " \r\n", {wrong, no_line_2}},
        {"word, then B on line 2", IN, REF, "five\r\n7\r\n", {format, right}},
        {"word, blank, B on line 1", IN, REF, "five 7\r\n", {format, right}},
        {"number too large, blank, B", IN, REF, "99999999999 7\r\n", {format, right}},
        {"word ending the data", IN, REF, "five", {format, no_line_2}},
        {"word with the end mark attached", IN, REF, "five\x1A", {format, no_line_2}},
        {"one line ending after its digit", IN, REF, "5", {right, no_line_2}},
        {"one line with its line end", IN, REF, "5\r\n", {right, no_line_2}},
        {"both numbers on line 1", IN, REF, "5 7\r\n", {right, no_line_2}},
        {"end mark after line 1", IN, REF, "5\r\n\x1A" "7\r\n", {right, no_line_2}},
        {"empty line 2, B on line 3", IN, REF, "5\r\n\r\n7\r\n", {right, right}},
        {"empty lines before the first number", IN, REF, "\r\n\n5\r\n7", {right, right}},
        {"lone CR line ends", IN, REF, "5\r7\r", {right, right}},
        {"line 1 then only white space", IN, REF, "5\r\n\r\n", {right, wrong}},
        {"text after the numbers, further lines", IN, REF, "5 apples\r\n7 pears\r\n9\r\n", {right, right}},
    });
}

// White space alone after line 1 reads as 0: right only when B is 0.
TEST(ChkPair, WhiteSpaceAfterLineOneReadsZero) {
    e2e::Contest contest("pair", 1, 2);
    contest.test(1, "", "5 and more\r\n0\r\nignored\r\n", "5\r\n  \r\n");
    e2e::expect_grades(contest, "chk_pair", e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}), "B of 0");
}

TEST(ChkPair, RowThreeIsNeverTouched) {
    // With three criteria the checker fills rows 1 and 2, and row 3 stays at score 0 with an empty
    // message.
    e2e::Contest contest("pair", 1, 3);
    contest.test(1, "", "5\r\n7\r\n", "5\r\n7\r\n");
    e2e::expect_grades(contest, "chk_pair", e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}, {0, ""}}), "3 rows");
}

TEST(ChkPair, MalformedReferenceEndsTheRun) {
    // A broken reference ends the run instead of being graded: B missing, B not a number, or A not
    // a number.
    e2e::expect_data_errors("chk_pair", "pair", 2, "5\r\n7\r\n",
                            {
                                {"B missing, no byte left", "", "5", 106, 1},
                                {"B not a number", "", "5\r\nx\r\n", 106, 4},
                                {"A not a number", "", "five\r\n7\r\n", 106, 4},
                            });
}

}  // namespace
