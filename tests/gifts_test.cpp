// chk_gifts: the number of changes on row 1, the changes themselves on row 2.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
// The checker's messages as code page 852 bytes, compared byte for byte with the grade file;
// BAD_CHANGE is written for a change whose giver or receiver lies outside 1..N, or whose giver
// would give to himself.
const std::string BAD_CHANGE = "HIBA: Hib\xA0s m\xA2" "dos\xA1t\xA0s";

// The number in the message is the person who would receive two gifts after the changes, e.g.
// twice(2) for receivers 2 1 2.
std::string twice(int r) { return "HIBA: " + std::to_string(r) + " k\x82tszer kapna aj\xA0nd\x82kot"; }

using e2e::wrong_value;

const std::string CHECKER = "chk_gifts";

TEST(ChkGifts, Verdicts) {
    // Person 1 receives two gifts, person 3 none.
    const std::string in = "3\r\n2 1 1\r\n";
    // Person i gives to the i-th receiver; a change "g r" sets g's receiver to r, the last change
    // of a person counting. In the shared input, changing 2 to 3 gives receivers 2 3 1 and a right
    // row 2; changing 3 to 2 gives 2 1 2, so twice(2). Changes are checked in order and the first
    // bad one is reported; lines past the count are not read. An own gift in the test input itself
    // is accepted.
    e2e::expect_cases(CHECKER, "gifts", {
        {"right", in, "1\r\n", "1\r\n2 3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"empty output", in, "1\r\n", "", {{0, FORMAT}, {0, ""}}},
        {"wrong count", in, "1\r\n", "2\r\n2 3\r\n3 2\r\n", {{0, wrong_value(1, 2)}, {0, ""}}},
        {"own gift", in, "1\r\n", "1\r\n3 3\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"giver past N", in, "1\r\n", "1\r\n4 1\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"giver 0", in, "1\r\n", "1\r\n0 1\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"receiver past N", in, "1\r\n", "1\r\n2 4\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"negative receiver", in, "1\r\n", "1\r\n2 -3\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"receivers 2 1 2", in, "1\r\n", "1\r\n3 2\r\n", {{1, RIGHT}, {0, twice(2)}}},
        {"receivers 3 1 1", in, "1\r\n", "1\r\n1 3\r\n", {{1, RIGHT}, {0, twice(1)}}},
        {"no change needed", "3\r\n2 3 1\r\n", "0\r\n", "0\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"no change made", in, "0\r\n", "0\r\n", {{1, RIGHT}, {0, twice(1)}}},
        {"own gift in the test input", "2\r\n1 2\r\n", "0\r\n", "0\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"fewer change lines", in, "2\r\n", "2\r\n2 3\r\n", {{1, RIGHT}, {0, FORMAT}}},
        {"last change ends the file", in, "2\r\n", "2\r\n2 1\r\n2 3", {{1, RIGHT}, {1, RIGHT}}},
        {"half a change line", in, "1\r\n", "1\r\n2", {{1, RIGHT}, {0, FORMAT}}},
        {"word in a change", in, "1\r\n", "1\r\n2 three\r\n", {{1, RIGHT}, {0, FORMAT}}},
        {"bad line before a good one", in, "2\r\n", "2\r\n3 3\r\nx y\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
        {"lines past the count", in, "1\r\n", "1\r\n2 3\r\n3 3\r\nx\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"change over two lines", in, "1\r\n", "1 change\r\n\r\n 2\r\n3 and 3 3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"last change of a person counts", in, "2\r\n", "2\r\n2 1\r\n2 3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"receivers over lines", "3\r\n2\r\n\r\n1\t1", "1\r\n", "1\r\n2 3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        // Receivers are kept in 16 bits: 65538 is person 2.
        {"receiver 65538", "3\r\n65538 1 1\r\n", "1\r\n", "1\r\n2 3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"no persons", "0\r\n", "0\r\n", "0\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"negative number of persons", "-4\r\n", "1\r\n", "1\r\n1 2\r\n", {{1, RIGHT}, {0, BAD_CHANGE}}},
    });
}

// Tests one after another, some with files missing: the marks of one test
// never reach the next.
TEST(ChkGifts, SeveralTests) {
    // Test 2 has no input and is marked by the library; test 3 has its own three persons and
    // passes after test 1, so nothing counted for test 1 reaches it; in test 4 person 3 turns to
    // 2, giving receivers 2 1 2.
    e2e::Contest contest("gifts", 4, 2);
    contest.test(1, "4\n2 3 4 1\n", "0\n", "0\n", e2e::time_file(5, 0));
    contest.test(2, std::nullopt, "0\n", "0\n", e2e::time_file(6, 0));
    contest.test(3, "3\n2 3 1\n", "0\n", "0\n", e2e::time_file(7, 0));
    contest.test(4, "3\n2 1 1\n", "1\n", "1\n3 2\n", e2e::time_file(8, 0));
    e2e::Result r = contest.check(CHECKER);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Testlib error:Test input not found\r\n");
    EXPECT_EQ(contest.grade_file(), e2e::grd({{{1, RIGHT}, {1, RIGHT}},
                                              {{0, "TEST ERROR: Test input not found"}, {0, ""}},
                                              {{1, RIGHT}, {1, RIGHT}},
                                              {{1, RIGHT}, {0, twice(2)}}},
                                             {5, 6, 7, 8}));
}

// The most persons the tables hold: 10000, each giving to the next.
TEST(ChkGifts, MostPersons) {
    // 10000 persons, person i giving to i mod 10000 + 1, so 10000 gives to 1 and all form one
    // cycle needing no change; twenty receivers to a line.
    std::string in = "10000\r\n";
    for (int i = 1; i <= 10000; ++i) in += std::to_string(i % 10000 + 1) + (i % 20 ? " " : "\r\n");
    e2e::Contest contest("gifts", 1, 2);
    contest.test(1, in, "0\r\n", "0\r\n");
    e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}), "no change");
    // A bad second change; then a change that gives person 1 two gifts.
    contest.test(1, in, "2\r\n", "2\r\n10000 2\r\n1 1\r\n");
    // "10000 2" is a valid change, so the report comes from "1 1", person 1 giving to himself.
    e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {0, BAD_CHANGE}}), "bad second change");
    // Person 9999 now gives to 1 as person 10000 does, so person 1 would get two gifts.
    contest.test(1, in, "1\r\n", "1\r\n9999 1\r\n");
    e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {0, twice(1)}}), "two gifts");
}

// Malformed test data, also persons beyond the tables and receivers outside
// 1..N as stored in 16 bits, ends the run with the run-time error report and
// no grade file.
TEST(ChkGifts, MalformedTestData) {
    // Receivers in the test input are kept in 16 bits before they are checked against 1..N: 65536
    // becomes 0 and 32769 becomes -32767, both refused with 201, while 65538 in the verdict cases
    // reads as 2. Each case gives input, reference, exit code and the value the helper compares
    // beside it.
    e2e::expect_data_errors(CHECKER, "gifts", 2, "0\r\n", {
        {"too many persons", "10001\r\n", "0\r\n", 201, 0x0007},
        {"receiver past N", "3\r\n2 4 1\r\n", "0\r\n", 201, 0x0006},
        {"receiver 0", "3\r\n0 1 2\r\n", "0\r\n", 201, 0x0004},
        {"negative receiver", "3\r\n2 -1 1\r\n", "0\r\n", 201, 0x0007},
        {"receiver 65536 is 0", "3\r\n65536 1 2\r\n", "0\r\n", 201, 0x0008},
        {"receiver 32769 is negative", "3\r\n32769 1 2\r\n", "0\r\n", 201, 0x0008},
        {"word as receiver", "3\r\n2 x 1\r\n", "0\r\n", 106, 0x0006},
        {"too few receivers", "3\r\n2 1", "0\r\n", 106, 0x0006},
        {"empty reference", "3\r\n2 3 1\r\n", "", 106, 0x0000},
    });
}

}  // namespace
