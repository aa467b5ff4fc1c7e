// chk_containers: the least movement on row 1, a first slot of a block that
// costs exactly that much on row 2.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
const std::string FORMAT2 = FORMAT + "!";
const std::string BAD_SLOT = "HIBA: Hib\xA0s sorsz\xA0m!";
const std::string BAD_FIRST = "HIBA: Hib\xA0s az els\x8B kont\x82nerhely!";

using e2e::wrong_value;

const std::string CHECKER = "chk_containers";

// The cost of the block from K on, as both rows accept it when the reference
// names that cost.
TEST(ChkContainers, BlockCosts) {
    struct Cost {
        std::string slots;
        int k;
        int cost;
    };
    const Cost costs[] = {
        {"5\n1 1 0 0 1\n", 1, 2}, {"5\n1 1 0 0 1\n", 2, 3}, {"5\n1 1 0 0 1\n", 3, 4},
        {"6\n0 1 0 1 1 0\n", 1, 5}, {"6\n0 1 0 1 1 0\n", 2, 2}, {"6\n0 1 0 1 1 0\n", 3, 1},
        {"6\n0 1 0 1 1 0\n", 4, 4},
        {"3\n0 0 0\n", 1, 0}, {"3\n0 0 0\n", 3, 0},                        // no containers
        {"4\n1 1 1 1\n", 1, 0},                                            // a full row
        {"1\n1\n", 1, 0},
        {"5\n1\n1\n\n0   0\t1\n", 1, 2},                                   // slots over lines
        {"5 slots\n$1 %1 &0 0 1 and more\n", 1, 2},                       // prefixed values
        {"3\n257 0 1\n", 2, 1},                                            // 257 is kept as 1
        {"3\n256 1 1\n", 2, 0},                                            // 256 is kept as 0
    };
    for (const Cost& c : costs) {
        e2e::Contest contest("containers", 1, 2);
        const std::string n = std::to_string(c.cost);
        contest.test(1, c.slots, n + "\r\n", n + "\r\n" + std::to_string(c.k) + "\r\n");
        e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}),
                           c.slots + " K=" + std::to_string(c.k));
    }
}

TEST(ChkContainers, Verdicts) {
    const std::string row = "5\r\n1 1 0 0 1\r\n";
    e2e::expect_cases(CHECKER, "containers", {
        {"right", row, "2\r\n", "2\r\n1\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"empty output", row, "2\r\n", "", {{0, FORMAT}, {0, ""}}},
        {"word for the movement", row, "2\r\n", "two\r\n1\r\n", {{0, FORMAT}, {0, ""}}},
        {"wrong movement", row, "2\r\n", "3\r\n1\r\n", {{0, wrong_value(2, 3)}, {0, ""}}},
        {"negative movement", row, "2\r\n", "-2147483648\r\n", {{0, wrong_value(2, -2147483648)}, {0, ""}}},
        {"nothing after the movement", row, "2\r\n", "2\r\n", {{1, RIGHT}, {0, FORMAT2}}},
        {"movement ends the file", row, "2\r\n", "2", {{1, RIGHT}, {0, FORMAT2}}},
        {"word for the first slot", row, "2\r\n", "2\r\nfirst\r\n", {{1, RIGHT}, {0, FORMAT2}}},
        {"first slot 0", row, "2\r\n", "2\r\n0\r\n", {{1, RIGHT}, {0, BAD_SLOT}}},
        {"first slot past the row", row, "2\r\n", "2\r\n6\r\n", {{1, RIGHT}, {0, BAD_SLOT}}},
        {"first slot negative", row, "2\r\n", "2\r\n-1\r\n", {{1, RIGHT}, {0, BAD_SLOT}}},
        {"dearer block", row, "2\r\n", "2\r\n2\r\n", {{1, RIGHT}, {0, BAD_FIRST}}},
        {"first line's rest skipped", row, "2 5\r\n", "2 5\r\n\r\n  1 9\r\nrest\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"0 1 0 1 1 0 from 2", "6\r\n0 1 0 1 1 0\r\n", "1\r\n", "1\r\n2\r\n", {{1, RIGHT}, {0, BAD_FIRST}}},
        {"0 1 0 1 1 0 from 3", "6\r\n0 1 0 1 1 0\r\n", "1\r\n", "1\r\n3\r\n", {{1, RIGHT}, {1, RIGHT}}},
        // A block that runs past the row is never right, whatever the tables
        // hold beyond the row (here 0, which the movement names).
        {"block past the row", row, "0\r\n", "0\r\n4\r\n", {{1, RIGHT}, {0, BAD_FIRST}}},
        {"block past the row, last slot", row, "0\r\n", "0\r\n5\r\n", {{1, RIGHT}, {0, BAD_FIRST}}},
        {"no slots at all", "0\r\n", "0\r\n", "0\r\n1\r\n", {{1, RIGHT}, {0, BAD_SLOT}}},
        {"negative number of slots", "-5\r\n", "0\r\n", "0\r\n1\r\n", {{1, RIGHT}, {0, BAD_SLOT}}},
    });
}

// Tests one after another, some with files missing: each test is judged on
// its own data only, also after a longer row.
TEST(ChkContainers, SeveralTests) {
    e2e::Contest contest("containers", 5, 2);
    contest.test(1, "8\n1 0 1 0 1 0 1 0\n", "4\n", "4\n2\n", e2e::time_file(7, 0));
    contest.test(2, "5\n1 1 0 0 1\n", "2\n", std::nullopt, e2e::time_file(8, 0));
    // The first slot 4 lets no block fit; read past the row, the tables would
    // give 6 from test 1.
    contest.test(3, "5\n1 1 0 0 1\n", "6\n", "6\n4\n", e2e::time_file(9, 0));
    contest.test(4, "5\n1 1 0 0 1\n", "2\n", "2\n1\n", std::nullopt);
    contest.test(5, "6\n0 1 0 1 1 0\n", "1\n", "1\n3\n", e2e::time_file(11, -3));
    e2e::Result r = contest.check(CHECKER);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Testlib error: Time file not found\r\n");
    EXPECT_EQ(contest.grade_file(), e2e::grd({{{1, RIGHT}, {1, RIGHT}},
                                              {{0, "HIBA: Nincs output \xE1llom\xE1ny"}, {0, ""}},
                                              {{1, RIGHT}, {0, BAD_FIRST}},
                                              {{0, "TEST ERROR: Time file not found"}, {0, ""}},
                                              {{1, RIGHT}, {1, RIGHT}}},
                                             {7, 8, 9, -1, -3}));
}

// Malformed test data ends the run with the run-time error report and no grade
// file; so does a row longer than the tables (10001 slots).
TEST(ChkContainers, MalformedTestData) {
    e2e::expect_data_errors(CHECKER, "containers", 2, "0\r\n1\r\n", {
        {"too many slots", "10002\r\n", "0\r\n", 201, 0x0007},
        {"far too many slots", "2147483647 slots\r\n1\r\n", "0\r\n", 201, 0x0012},
        {"negative slot value", "3\r\n1 -1 0\r\n", "0\r\n", 106, 0x0007},
        {"slot value beyond 32 bits", "3\r\n1 4294967296 0\r\n", "0\r\n", 106, 0x000F},
        {"too few slot values", "3\r\n1 0", "0\r\n", 106, 0x0006},
        {"no number of slots", "", "0\r\n", 106, 0x0000},
        {"empty reference", "3\r\n1 0 1\r\n", "", 106, 0x0000},
        {"word as reference", "3\r\n1 0 1\r\n", "one\r\n", 106, 0x0003},
    });
}

// The longest row the tables hold, with the containers at both ends.
TEST(ChkContainers, LongestRow) {
    std::string slots = "10001\r\n1";
    for (int i = 2; i < 10001; ++i) slots += " 0";
    slots += " 1\r\n";
    e2e::Contest contest("containers", 1, 2);
    // Block at 1: the last container moves 9999 slots; at 10000: the first moves 9999.
    for (const std::string k : {"1", "10000", "5000"}) {
        contest.test(1, slots, "9999\r\n", "9999\r\n" + k + "\r\n");
        e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}), "K=" + k);
    }
    contest.test(1, slots, "9999\r\n", "9999\r\n10001\r\n");
    e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {0, BAD_FIRST}}), "K=10001");
}

}  // namespace
