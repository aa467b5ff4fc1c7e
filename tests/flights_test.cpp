// chk_flights: the number of cities on row 1, the journey from city 1 on row 2.
#include <gtest/gtest.h>

#include "e2e.h"
#include "verdicts.h"

namespace {

using e2e::FORMAT;
using e2e::RIGHT;
// The checker's own messages as the grade file holds them, in code page 852 bytes, so each case
// compares the checker's exact output; WRONG_COUNT goes on criterion 1 when the number of cities
// differs from the reference.
const std::string WRONG_COUNT = "HIBA: A megl\xA0togathat\xA2 v\xA0rosok sz\xA0ma hib\xA0s";
// BAD_FLIGHT alone marks a flight that exists but does not leave the city the journey stands in,
// as in "3 2" below: flight 3 ends in city 3, and flight 2 starts in city 2.
const std::string BAD_FLIGHT = "HIBA: Hib\xA0s j\xA0ratsz\xA0m";

// A flight number outside 1..M adds the number, e.g. no_such_flight(-7) is BAD_FLIGHT followed by
// ": -7".
std::string no_such_flight(int f) { return BAD_FLIGHT + ": " + std::to_string(f); }

const std::string CHECKER = "chk_flights";

TEST(ChkFlights, Verdicts) {
    // Flight 1: 1 to 2, flight 2: 2 to 3, flight 3: 1 to 3.
    const std::string in = "3 3\r\n1 2\r\n2 3 and words\r\n1 3\r\n";
    // Each case gives input, reference, output and the two expected rows. A count of N cities
    // calls for N-1 flights, so "3" reads two flights, while the cases with 1, 0 and the lowest
    // int read none. When row 1 fails, row 2 is 0 with no message. A journey cut after a blank or
    // a line end reads the missing flight as 0, but one cut right after a digit is a format error.
    e2e::expect_cases(CHECKER, "flights", {
        {"right on one line", in, "3\r\n", "3\r\n1 2\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"right on two lines", in, "3\r\n", "3 cities\r\n1\r\n\r\n\t2", {{1, RIGHT}, {1, RIGHT}}},
        {"empty output", in, "3\r\n", "", {{0, FORMAT}, {0, ""}}},
        {"wrong count", in, "3\r\n", "2\r\n1\r\n", {{0, WRONG_COUNT}, {0, ""}}},
        {"flight from elsewhere", in, "3\r\n", "3\r\n3 2\r\n", {{1, RIGHT}, {0, BAD_FLIGHT}}},
        {"first flight not from city 1", in, "3\r\n", "3\r\n2 1\r\n", {{1, RIGHT}, {0, BAD_FLIGHT}}},
        {"flight past M", in, "3\r\n", "3\r\n1 4\r\n", {{1, RIGHT}, {0, no_such_flight(4)}}},
        {"flight 0", in, "3\r\n", "3\r\n0 2\r\n", {{1, RIGHT}, {0, no_such_flight(0)}}},
        {"negative flight", in, "3\r\n", "3\r\n-7\r\n", {{1, RIGHT}, {0, no_such_flight(-7)}}},
        {"word for a flight", in, "3\r\n", "3\r\n1 two\r\n", {{1, RIGHT}, {0, FORMAT}}},
        {"too few, ending at a digit", in, "3\r\n", "3\r\n1", {{1, RIGHT}, {0, FORMAT}}},
        {"too few, ending at a blank", in, "3\r\n", "3\r\n1 ", {{1, RIGHT}, {0, no_such_flight(0)}}},
        {"too few, ending at a line end", in, "3\r\n", "3\r\n1\r\n", {{1, RIGHT}, {0, no_such_flight(0)}}},
        {"more flights than needed", in, "3\r\n", "3\r\n1 2 9 x\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"only city 1", in, "1\r\n", "1", {{1, RIGHT}, {1, RIGHT}}},
        {"count 0", in, "0\r\n", "0\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"lowest count", in, "-2147483648\r\n", "-2147483648", {{1, RIGHT}, {1, RIGHT}}},
        {"a flight taken twice", "2 2\r\n1 2\r\n2 1\r\n", "4\r\n", "4\r\n1 2 1\r\n", {{1, RIGHT}, {1, RIGHT}}},
        // Cities are kept in 8 bits: 257 and -255 are city 1, 258 is city 2.
        {"cities in 8 bits", "3 2\r\n257 258\r\n2 3\r\n", "3\r\n", "3\r\n1 2\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"negative city", "3 1\r\n-255 2\r\n", "2\r\n", "2\r\n1\r\n", {{1, RIGHT}, {1, RIGHT}}},
        {"no flights", "1 0\r\n", "2\r\n", "2\r\n1\r\n", {{1, RIGHT}, {0, no_such_flight(1)}}},
        {"negative number of flights", "1 -3\r\n", "2\r\n", "2\r\n1\r\n", {{1, RIGHT}, {0, no_such_flight(1)}}},
        {"journey runs to the end of the output", in, "2147483647\r\n", "2147483647\r\n1 2",
         {{1, RIGHT}, {0, FORMAT}}},
    });
}

// Tests one after another, some with files missing: each test follows its own
// flights only.
TEST(ChkFlights, SeveralTests) {
    // Four tests of two criteria: test 2 has no reference and test 3 no contestant output, each
    // marked on row 1 with row 2 left blank; test 4's only flight starts in city 2, so its journey
    // fails. The times 3 to 6 must reach the times line in test order.
    e2e::Contest contest("flights", 4, 2);
    contest.test(1, "3 3\n1 2\n2 3\n1 3\n", "3\n", "3\n1 2\n", e2e::time_file(3, 0));
    contest.test(2, "2 1\n1 2\n", std::nullopt, "2\n1\n", e2e::time_file(4, 0));
    contest.test(3, "2 1\n1 2\n", "2\n", std::nullopt, e2e::time_file(5, 0));
    contest.test(4, "2 1\n2 1\n", "3\n", "3\n1 2\n", e2e::time_file(6, 0));
    e2e::Result r = contest.check(CHECKER);
    EXPECT_EQ(r.status, 0);
    // Standard output is compared byte for byte with the line the library prints for the missing
    // reference.
    EXPECT_EQ(r.out, "Testlib error:Test outpout not found\r\n");
    EXPECT_EQ(contest.grade_file(), e2e::grd({{{1, RIGHT}, {1, RIGHT}},
                                              {{0, "TEST ERROR: Test output not found"}, {0, ""}},
                                              {{0, "HIBA: Nincs output \xE1llom\xE1ny"}, {0, ""}},
                                              {{1, RIGHT}, {0, BAD_FLIGHT}}},
                                             {3, 4, 5, 6}));
}

// The most flights the table holds, with a journey through all of them.
TEST(ChkFlights, MostFlights) {
    // 3000 flights, the most the table holds (3001 is refused below): flight i goes from i mod 255
    // to (i+1) mod 255, so each flight leaves the city the one before ended in, e.g. flight 254
    // ends in city 0 and flight 255 leaves it.
    std::string in = "256 3000\r\n";
    for (int i = 1; i <= 3000; ++i) in += std::to_string(i % 255) + " " + std::to_string((i + 1) % 255) + "\r\n";
    std::string journey = "3001\r\n";
    // The journey takes flights 1..3000 in order, 3001 cities, thirty flights to a line, so the
    // checker must read it across line ends.
    for (int f = 1; f <= 3000; ++f) journey += std::to_string(f) + (f % 30 ? " " : "\r\n");
    e2e::Contest contest("flights", 1, 2);
    contest.test(1, in, "3001\r\n", journey);
    e2e::expect_grades(contest, CHECKER, e2e::one_test_grd({{1, RIGHT}, {1, RIGHT}}), "3000 flights");
}

// Malformed test data, also more flights than the table holds, ends the run
// with the run-time error report and no grade file.
TEST(ChkFlights, MalformedTestData) {
    // Each case gives the test input and reference, then the expected exit code and the value
    // expect_data_errors compares beside it; all cases share two criteria and one contestant
    // output.
    e2e::expect_data_errors(CHECKER, "flights", 2, "2\r\n1\r\n", {
        {"too many flights", "9 3001\r\n1 2\r\n", "2\r\n", 201, 0x0008},
        {"only one number on the first line", "3", "2\r\n", 106, 0x0001},
        {"word as city", "3 1\r\n1 x\r\n", "2\r\n", 106, 0x0008},
        {"too few flight lines", "3 3\r\n1 2\r\n2 3\r\n", "2\r\n", 106, 0x000F},
        {"word as reference", "3 1\r\n1 2\r\n", "x\r\n", 106, 0x0001},
    });
}

}  // namespace
