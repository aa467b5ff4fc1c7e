// chk_indices: a set of item numbers out of 1..N; row 1 judges their count,
// row 2 the numbers, named in any order.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
using e2e::WRONG;
using e2e::wrong_value;

const std::string BAD_NUMBER = "HIBA: Hib\xA0s sorsz\xA0m";

using Row = std::pair<int, std::string>;
const Row right{1, RIGHT}, format{0, FORMAT}, wrong{0, WRONG}, bad_number{0, BAD_NUMBER}, untouched{0, ""};

TEST(ChkIndices, Verdicts) {
    const std::string N5 = "5 and the items\r\n1 2 3 4 5\r\n";
    const std::string SET = "3\r\n1 3 5\r\n";  // {1, 3, 5}
    e2e::expect_cases("chk_indices", "indices", {
        {"same order", N5, SET, "3\r\n1 3 5\r\n", {right, right}},
        {"another order", N5, SET, "3\r\n5 1 3\r\n", {right, right}},
        {"across lines, empty lines between", N5, SET, "3\r\n5\r\n\r\n1\n3", {right, right}},
        {"reference numbers across lines", N5, "3 ignored\r\n5\r\n1\r\n\r\n3\r\n", "3\r\n1 3 5", {right, right}},
        {"both empty sets", N5, "0\r\n", "0\r\n", {right, right}},
        {"numbers after the count are skipped", N5, SET, "3 2 4\r\n1 3 5\r\n", {right, right}},
        {"surplus numbers never read", N5, SET, "3\r\n3 5 1 2 x\r\n", {right, right}},
        {"end mark after white space", N5, SET, "3\r\n1 3 5 \x1A", {right, right}},
        {"named twice", N5, SET, "3\r\n1 1 3\r\n", {right, wrong}},
        {"not in the set", N5, SET, "3\r\n1 2 5\r\n", {right, wrong}},
        {"zero", N5, SET, "3\r\n0 1 3\r\n", {right, bad_number}},
        {"negative", N5, SET, "3\r\n1 -3 5\r\n", {right, bad_number}},
        {"above N", N5, SET, "3\r\n1 3 6\r\n", {right, bad_number}},
        {"reference number above N: range test first", N5, "3\r\n1 3 6\r\n", "3\r\n1 3 6\r\n", {right, bad_number}},
        {"reference number 1000 with N 5 does no harm", N5, "2\r\n1000 1\r\n", "2\r\n1 4\r\n", {right, wrong}},
        {"unreadable number", N5, SET, "3\r\n1 x 5\r\n", {right, format}},
        {"end mark attached to a number", N5, SET, "3\r\n1 3 5\x1A", {right, format}},
        {"fewer numbers, ending after the digit", N5, SET, "3\r\n1 3", {right, format}},
        {"fewer numbers, then a line end", N5, SET, "3\r\n1 3\r\n", {right, bad_number}},
        {"count too small", N5, SET, "2\r\n1 3\r\n", {{0, wrong_value("3", "2")}, untouched}},
        {"negative count", N5, SET, "-3\r\n1 3 5\r\n", {{0, wrong_value("3", "-3")}, untouched}},
        {"extreme counts", N5, "-2147483648\r\n", "2147483647\r\n", {{0, wrong_value("-2147483648", "2147483647")}, untouched}},
        {"unreadable count", N5, SET, "three\r\n1 3 5\r\n", {format, untouched}},
        {"empty output", N5, SET, "", {format, untouched}},
        {"white space only against 3", N5, SET, "\r\n", {{0, wrong_value("3", "0")}, untouched}},
        {"white space only against 0", N5, "0\r\n", " \r\n", {right, right}},
        {"N below 1", "0\r\n", "1\r\n1\r\n", "1\r\n1\r\n", {right, bad_number}},
        {"N negative", "-4\r\n", "0\r\n", "0\r\n", {right, right}},
        {"N of 1000 reaches item 1000", "1000\r\n", "2\r\n1000 999\r\n", "2\r\n999 1000\r\n", {right, right}},
    });
}

TEST(ChkIndices, RowThreeIsNeverTouched) {
    e2e::Contest contest("indices", 1, 3);
    contest.test(1, "5\r\n", "1\r\n2\r\n", "1\r\n2\r\n");
    e2e::expect_grades(contest, "chk_indices", e2e::one_test_grd({right, right, untouched}), "3 rows");
}

// No mark of an earlier test survives into a later one: test 1 leaves its marks
// (row 1 fails before any is cleared), some above the N of test 2; test 2 marks
// 8, above its own N. Every later naming of a stale mark must fail.
TEST(ChkIndices, MarksNeverCarryOverBetweenTests) {
    e2e::Contest contest("indices", 3, 2);
    contest.test(1, "10\r\n", "3\r\n2 4 9\r\n", "2\r\n2 4\r\n");
    contest.test(2, "5\r\n", "3\r\n1 3 8\r\n", "3\r\n2 4 1\r\n");
    contest.test(3, "10\r\n", "2\r\n1 3\r\n", "2\r\n1 9\r\n");
    e2e::expect_grades(contest, "chk_indices", e2e::crlf("  0  1  1\n  0  0  0\n"
                                              " 1.1 " + wrong_value("3", "2") + "\n 1.2 \n"
                                              " 2.1 HELYES\n 2.2 " + WRONG + "\n"
                                              " 3.1 HELYES\n 3.2 " + WRONG + "\n"
                                              "100 100 100 \n"),
                       "stale marks");
    // The same numbers against the sets they name do pass: the marks above are stale ones.
    e2e::Contest fair("indices", 2, 2);
    fair.test(1, "5\r\n", "2\r\n2 4\r\n", "2\r\n2 4\r\n");
    fair.test(2, "10\r\n", "2\r\n1 9\r\n", "2\r\n1 9\r\n");
    e2e::expect_grades(fair, "chk_indices", e2e::crlf("  1  1\n  1  1\n 1.1 HELYES\n 1.2 HELYES\n 2.1 HELYES\n 2.2 HELYES\n"
                                           "100 100 \n"),
                       "fresh marks");
}

// Test data beyond the mark table (N above 1000, a reference number outside
// 1..1000) ends the run with code 201, the report pointing right after the
// last byte read (past the line end of N, right after a reference number),
// and no grade file; a malformed number ends it with 106.
TEST(ChkIndices, TestDataBeyondTheTableEndsTheRun) {
    e2e::expect_data_errors("chk_indices", "indices", 2, "0\r\n",
                            {
                                {"N of 1001", "1001 more\r\n", "0\r\n", 201, 11},
                                {"N of 2^31-1", "2147483647\r\n", "0\r\n", 201, 12},
                                {"reference number 1001", "5\r\n", "3\r\n1 1001 2\r\n", 201, 9},
                                {"reference number 0", "5\r\n", "1\r\n0\r\n", 201, 4},
                                {"reference number negative", "5\r\n", "1\r\n-7\r\n", 201, 5},
                                {"reference short, ending in white space", "5\r\n", "3\r\n1 3\r\n", 201, 8},
                                {"reference short, ending after the digit", "5\r\n", "3\r\n1 3", 106, 6},
                                {"reference number unreadable", "5\r\n", "2\r\n1 x\r\n", 106, 6},
                                {"N unreadable", "five\r\n", "0\r\n", 106, 4},
                                {"empty test input", "", "0\r\n", 106, 0},
                            });
}

}  // namespace
