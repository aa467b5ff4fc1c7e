// The test input is bound into the sandbox read-only, not copied: the
// program reads it by name and on its standard input and cannot change it,
// even when the organiser's file is writable by everyone; an input that not
// everyone may read is copied, as before, and read the same.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e.h"

namespace {

TEST(InputBind, TheProgramReadsItsInputAndCannotChangeIt) {
    if (geteuid() != 0) GTEST_SKIP() << "the sandbox runs as root (CI runs the suite so)";
    e2e::Contest c("alpha", 3, 1);
    std::filesystem::copy_file(e2e::program("kitrun_hostile"), c.path("c/alpha.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string changer = "change-input 42\n";
    c.test(1, changer, "42\n", std::nullopt, std::nullopt);
    c.test(2, "read alpha.be\n", "read\n", std::nullopt, std::nullopt);
    c.test(3, "read alpha.be\n", "read\n", std::nullopt, std::nullopt);
    chmod(c.path("tests/alpha.be1").c_str(), 0666);  // the organiser's slip: the sandbox still holds
    chmod(c.path("tests/alpha.be3").c_str(), 0600);  // copied, not bound
    const e2e::Result r = c.run(e2e::program("kitrun"), {"--slot", "54", "tests", "c", "alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(c.get("c/alpha.ki1"), "-1\n") << "the input was changed";
    EXPECT_EQ(c.get("tests/alpha.be1"), changer);
    struct stat st;
    ASSERT_EQ(stat(c.path("tests/alpha.be1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(c.get("c/alpha.ki2"), "read alpha.be\n");
    EXPECT_EQ(c.get("c/alpha.ki3"), "read alpha.be\n");
}

}  // namespace

#endif
