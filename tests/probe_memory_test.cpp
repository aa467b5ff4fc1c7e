// kitrun's start-up probe, remembered per slot: taken from memory only when
// root wrote it in the same machine state; a machine that broke since stops
// the runner before any result, as the probe would have.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "e2e.h"

namespace {

namespace fs = std::filesystem;

constexpr int SLOT = 52;
const std::string MEMORY = "/run/kitrun/slot" + std::to_string(SLOT) + ".probed";

// The file's inode and change time: another when it was written anew.
std::pair<ino_t, int64_t> written(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec};
}

TEST(ProbeMemory, TrustedOnlyAsRootLeftItAndForgottenWhenTheMachineBreaks) {
    if (geteuid() != 0) GTEST_SKIP() << "the sandbox runs as root (CI runs the suite so)";
    e2e::Contest c("alpha", 1, 1);
    c.test(1, "1\n", "1\n", std::nullopt, std::nullopt);
    fs::copy_file("/bin/true", c.path("c/alpha.exe"), fs::copy_options::overwrite_existing);
    const std::string kitrun = e2e::program("kitrun"), slot = std::to_string(SLOT);
    const auto run = [&] { return c.run(kitrun, {"--slot", slot, "tests", "c", "alpha"}); };

    ASSERT_EQ(c.run(kitrun, {"--probe", "--slot", slot}).status, 0);
    const auto probed = written(MEMORY);
    ASSERT_NE(probed.first, 0u);
    ASSERT_EQ(run().status, 0);
    EXPECT_EQ(written(MEMORY), probed) << "taken from memory: no probe, nothing written";
    EXPECT_EQ(c.run(kitrun, {"--probe", "--slot", slot}).status, 0);
    EXPECT_NE(written(MEMORY), probed) << "--probe always probes";

    // Not root's: a probe, and root's memory in its place.
    ASSERT_EQ(chown(MEMORY.c_str(), 65534, 65534), 0);
    ASSERT_EQ(run().status, 0);
    struct stat st;
    ASSERT_EQ(stat(MEMORY.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);

    // A control group left behind since, which the runner cannot remove: it
    // stops as its probe would, with nothing left.
    c.remove("c/alpha.st1");
    const bool v2 = fs::exists("/sys/fs/cgroup/cgroup.controllers");
    const std::string leftover = std::string("/sys/fs/cgroup/") + (v2 ? "" : "memory/") + "kitrun/slot" + slot;
    fs::create_directories(leftover + "/stuck");
    const e2e::Result r = run();
    fs::remove(leftover + "/stuck");
    fs::remove(leftover);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot remove the control group " + leftover), std::string::npos) << r.err;
    EXPECT_FALSE(c.exists("c/alpha.st1"));
    EXPECT_FALSE(fs::exists(MEMORY));
}

}  // namespace

#endif
