// What the checker tests share: the checkers' messages (code page 852 bytes)
// and the two ways a checker run ends, a grade file or the run-time error report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"

namespace e2e {

inline const std::string RIGHT = "HELYES";
inline const std::string FORMAT = "HIBA: Output form\xA0tum hiba";
inline const std::string WRONG = "HIBA: Hib\xA0s kimenet";

// The library's own row-1 messages (Windows-1250 bytes, á = E1).
inline const std::string NO_OUTPUT = "HIBA: Nincs output \xE1llom\xE1ny";
inline const std::string NO_EXE = "HIBA: nincs EXE \xE1llom\xE1ny!";
inline const std::string NO_TIME = "TEST ERROR: Time file not found";
inline const std::string NO_INPUT = "TEST ERROR: Test input not found";
inline const std::string NO_REFERENCE = "TEST ERROR: Test output not found";

// The run-time error report of code at an address such as "0x00000000".
inline std::string report(int code, const char* address) {
    return std::string("Runtime error ") + std::to_string(code) + " at " + address + "\r\n  " + address + "\r\n\r\n";
}

// "HIBA: Hibás kimenet, a megoldás <expected> és nem <received>"
inline std::string wrong_value(const std::string& expected, const std::string& received) {
    return "HIBA: Hib\xA0s kimenet, a megold\xA0s " + expected + " \x82s nem " + received;
}
inline std::string wrong_value(int64_t expected, int64_t received) {
    return wrong_value(std::to_string(expected), std::to_string(received));
}

// Runs the checker and expects a clean run (status 0, nothing on standard
// output) that wrote exactly this grade file.
inline void expect_grades(const Contest& contest, const std::string& checker, const std::string& grd,
                          const std::string& name) {
    const Result r = contest.check(checker);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(contest.grade_file(), grd) << name;
}

// Runs the checker and expects the run-time error report of code, pointing at
// the byte offset address of the data, its exit status, and no grade file.
inline void expect_runtime_error(const Contest& contest, const std::string& checker, int code, uint32_t address,
                                 const std::string& name) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", address);
    const Result r = contest.check(checker);
    EXPECT_EQ(r.status, code) << name;
    EXPECT_EQ(r.out, "Runtime error " + std::to_string(code) + " at " + hex + "\r\n  " + hex + "\r\n\r\n") << name;
    EXPECT_FALSE(contest.grade_file()) << name;
}

// A case of a checker that judges row 1 alone: the reference output, the
// contestant output, and the grade and message expected on row 1.
struct RowOneCase {
    const char* name;
    std::string reference;
    std::string output;
    int grade;
    std::string message;
};

// Runs each case as a contest of one test and one criterion (the test input
// holds a word) and expects its verdict in the grade file.
inline void expect_row_one(const std::string& checker, const std::string& task, const std::vector<RowOneCase>& cases) {
    for (const RowOneCase& c : cases) {
        Contest contest(task, 1, 1);
        contest.test(1, "whatever", c.reference, c.output);
        expect_grades(contest, checker, one_test_grd({{c.grade, c.message}}), c.name);
    }
}

// A case of a checker that reads the test input: the three files of one test
// and the rows expected in the grade file.
struct TestCase {
    const char* name;
    std::string input;
    std::string reference;
    std::string output;
    Rows rows;
};

// Runs each case as a contest of one test, with as many criteria as it has rows.
inline void expect_cases(const std::string& checker, const std::string& task, const std::vector<TestCase>& cases) {
    for (const TestCase& c : cases) {
        Contest contest(task, 1, static_cast<int>(c.rows.size()));
        contest.test(1, c.input, c.reference, c.output);
        expect_grades(contest, checker, one_test_grd(c.rows), c.name);
    }
}

// A case of malformed test data: the test input and the reference output, and
// the code and byte offset of the run-time error report that ends the run.
struct DataErrorCase {
    const char* name;
    std::string input;
    std::string reference;
    int code;
    uint32_t address;
};

// Runs each case as a contest of one test beside the given contestant output.
inline void expect_data_errors(const std::string& checker, const std::string& task, int crits,
                               const std::string& output, const std::vector<DataErrorCase>& cases) {
    for (const DataErrorCase& c : cases) {
        Contest contest(task, 1, crits);
        contest.test(1, c.input, c.reference, output);
        expect_runtime_error(contest, checker, c.code, c.address, c.name);
    }
}

}  // namespace e2e
