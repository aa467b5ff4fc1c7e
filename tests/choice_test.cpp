// chk_choice: one answer from 1 to 200, right when the first line of the
// reference output lists it.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
using e2e::WRONG;

// The reference's first line lists the accepted values; that line ends at CR, LF or the end mark
// 0x1A. Repeats and tabs are allowed, and later lines add nothing. The answer is the output's
// first number and must lie in 1..200. An answer of 0, 201, a negative number or a word is a
// format error. White space alone reads as 0, so it is a format error too, unlike in chk_answer.
TEST(ChkChoice, Verdicts) {
    e2e::expect_row_one("chk_choice", "choice", {
        {"first accepted value", "3 17 42\r\n", "3\r\n", 1, RIGHT},
        {"middle accepted value", "3 17 42\r\n", "17\r\n", 1, RIGHT},
        {"last accepted value, no line end", "3 17 42", "42", 1, RIGHT},
        {"not accepted", "3 17 42\r\n", "4\r\n", 0, WRONG},
        {"tabs, repeats and trailing blanks", "\t42\t42  17 \t\r\n", "17", 1, RIGHT},
        {"range ends accepted", "200 1\r\n", "200", 1, RIGHT},
        {"value on line 2 is not accepted", "3\r\n42\r\n", "42\r\n", 0, WRONG},
        {"empty first line accepts nothing", "\r\n42\r\n", "42\r\n", 0, WRONG},
        {"empty reference accepts nothing", "", "42\r\n", 0, WRONG},
        {"lone CR ends the line", "3\r42\r", "42", 0, WRONG},
        {"end mark ends the line", "3 17 \x1A" "42", "42", 0, WRONG},
        {"end mark after the line", "3 17\r\n\x1A", "17", 1, RIGHT},
        {"answer 0", "3\r\n", "0\r\n", 0, FORMAT},
        {"answer 201", "3\r\n", "201\r\n", 0, FORMAT},
        {"negative answer", "3\r\n", "-3\r\n", 0, FORMAT},
        {"empty output", "3\r\n", "", 0, FORMAT},
        {"white space only reads 0", "3\r\n", " \r\n\r\n", 0, FORMAT},
        {"unreadable answer", "3\r\n", "three\r\n", 0, FORMAT},
        {"end mark attached to the answer", "3\r\n", "3\x1A", 0, FORMAT},
        {"only the first number counts", "3 17\r\n", "4 3\r\n17\r\n", 0, WRONG},
        {"further numbers and lines ignored", "3 17\r\n", "17 4\r\n5\r\n", 1, RIGHT},
        {"empty lines before the answer", "3 17\r\n", "\r\n\r\n   17\r\n", 1, RIGHT},
    });
}

// Each test starts with no accepted value: test 1's values do not carry over.
TEST(ChkChoice, AcceptedValuesBelongToOneTest) {
    // Test 1 accepts 5 and 6, and test 2 accepts only 7. So the answer 6 in test 2 is wrong, and
    // the grade line reads 1 then 0.
    e2e::Contest contest("choice", 2, 1);
    contest.test(1, "", "5 6\r\n", "5\r\n");
    contest.test(2, "", "7\r\n", "6\r\n");
    e2e::expect_grades(contest, "chk_choice", e2e::crlf("  1  0\n 1.1 HELYES\n 2.1 " + WRONG + "\n100 100 \n"),
                       "two tests");
}

// With three criteria only row one is graded; rows two and three stay at 0 with empty messages.
TEST(ChkChoice, RowsTwoAndThreeAreNeverTouched) {
    e2e::Contest contest("choice", 1, 3);
    contest.test(1, "", "5\r\n", "5\r\n");
    e2e::expect_grades(contest, "chk_choice", e2e::one_test_grd({{1, RIGHT}, {0, ""}, {0, ""}}), "3 rows");
}

// An accepted value outside 1..200 is malformed test data: the run ends with
// code 201, the report pointing right after the value, and no grade file.
TEST(ChkChoice, AcceptedValueBeyondTheTableEndsTheRun) {
    // The address counts the bytes read up to just after the offending value: "3 201" gives 5, "-1
    // 3" gives 2 and "2147483647" gives 10. An unreadable word, or an end mark stuck to a number,
    // gives code 106 instead. For "3 17\x1A" the address is 5, just past the end mark.
    const struct {
        std::string reference;
        int status;
        uint32_t address;
    } cases[] = {
        {"3 201\r\n", 201, 5},
        {"0\r\n", 201, 1},
        {"-1 3\r\n", 201, 2},
        {"2147483647", 201, 10},
        {"3 x\r\n", 106, 3},
        {"3 17\x1A\r\n", 106, 5},
    };
    // The answer is always the valid "3", so only the reference decides how each run ends.
    for (const auto& c : cases) {
        e2e::Contest contest("choice", 1, 1);
        contest.test(1, "", c.reference, "3\r\n");
        e2e::expect_runtime_error(contest, "chk_choice", c.status, c.address, c.reference);
    }
}

}  // namespace
