// The results table and the grade file printed from it, in-process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "contest.h"
#include "e2e.h"
#include "results.h"
#include "checker.h"

namespace {

// A results table of the given size, written as a grade file in a sandbox.
class Results : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TASK;
        TASK = TaskRecord();
        TNAME = std::string(1, 'r');
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        cwd_ = cwd;
        ASSERT_EQ(chdir(box_.root().c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(cwd_.c_str()), 0);
        TASK = saved_;
        ATC = TCASE = 0;
    }
    std::string grade_file(int crits, int tests) {
        TASK.CRITS = crits;
        TCASE = tests;
        WRITEGRD();
        return box_.get("r.grd");
    }
    e2e::Sandbox box_;
    TaskRecord saved_;
    std::string cwd_;
};

TEST_F(Results, ReportingOperations) {
    ATC = 1;
    GRADE(2, 1);
    GRADE(2, 0);  // a second grade replaces the first
    GRADE(1, -100);
    WRITEMSG(1, std::string(100, 'x'));
    WRITEMSG(2, std::string(80, 'y'));
    WRITEMSG(3, "not in the file");
    GRADE(4, 1);  // rows outside the table are ignored
    WRITEMSG(0, "ignored");
    TASK.TIMES[1] = INT32_MIN;
    EXPECT_EQ(TASK.MSGS[3][1], "not in the file");
    EXPECT_EQ(grade_file(2, 1),
              e2e::crlf("-100\n  0\n 1.1 " + std::string(80, 'x') + "\n 1.2 " + std::string(80, 'y') + "\n-2147483648 \n"));
}

TEST_F(Results, WideGradesJoinTheFieldBefore) {
    for (int t = 1; t <= 3; ++t) TASK.GRADES[1][t] = static_cast<int16_t>(t == 2 ? -100 : 1);
    EXPECT_EQ(grade_file(1, 3).substr(0, 12), "  1-100  1\r\n");
}

TEST(IntToStr, ShortestDecimalText) {
    EXPECT_EQ(INTTOSTR(0), "0");
    EXPECT_EQ(INTTOSTR(-1), "-1");
    EXPECT_EQ(INTTOSTR(INT32_MAX), "2147483647");
    EXPECT_EQ(INTTOSTR(INT32_MIN), "-2147483648");
}

}  // namespace
