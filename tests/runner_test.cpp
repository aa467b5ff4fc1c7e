// kitrun end to end, with the real bwrap, as root: a table of hostile
// programs, each with the outcome and files it must leave and what the
// checker then grades; the exit statuses; the stale files; --no-sandbox.
#ifndef _WIN32

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "cgroup_advice.h"
#include "e2e.h"
#include "evidence.h"
#include "group_files.h"
#include "gradefile.h"
#include "outcome.h"
#include "kitrun_protocol.h"
#include "run_limits.h"
#include "verdicts.h"
#include "watch.h"

namespace {

namespace fs = std::filesystem;
using e2e::processes_of;
using e2e::suffix;
using nlohmann::json;

#define REQUIRE_ROOT() \
    if (geteuid() != 0) GTEST_SKIP() << "the sandbox runs as root (CI runs the suite so)"

// Each test its own slot, so that ctest may run them side by side.
// Each test its own slot: ctest runs tests side by side, and a slot in use is refused.
constexpr int TABLE_SLOT = 40, SCRIPT_SLOT = 41, STATUS_SLOT = 42, ATTACK_SLOT = 44, CGROUP_SLOT = 45,
              CONTAINER_SLOT = 46, DIRECT_SLOT = 47, SPOOL_SLOT = 48, BUSY_SLOT = 49, PTY_SLOT = 51,
              STARTER_SLOT = 53, NO_FILE_SLOT = 56, NEXT_TEST_SLOT = 57, PLANTED_SLOT = 58,
              COUNTERS_SLOT = 60;

// A contest of task alpha with the hostile program as alpha.exe.
struct RunnerContest : e2e::Contest {
    explicit RunnerContest(int tests) : Contest("alpha", tests, 1) {
        put("c/alpha.exe", get_file(e2e::program("kitrun_hostile")));
    }
    static void put_file(const std::string& path, const std::string& bytes) {
        std::ofstream f(path, std::ios::binary);
        f << bytes;
    }
    static std::string get_file(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // A task of these test inputs (each answered by "42"), every test run on the slot, with these options.
    RunnerContest(const std::vector<std::string>& inputs, int slot, std::vector<std::string> options = {})
        : RunnerContest(static_cast<int>(inputs.size())) {
        for (size_t t = 0; t < inputs.size(); ++t)
            test(static_cast<int>(t + 1), inputs[t], "42\n", std::nullopt, std::nullopt);
        options.insert(options.end(), {"--slot", std::to_string(slot), "tests", "c", "alpha"});
        ran = kitrun(options);
    }
    e2e::Result ran;  // the run of the constructor above
    e2e::Result kitrun(const std::vector<std::string>& args, const std::string& prog = "") const {
        std::vector<std::string> a = args;
        if (prog.empty()) return run(e2e::program("kitrun"), a, ".");
        a.insert(a.begin(), e2e::program("kitrun"));
        return run(prog, a, ".");
    }
    // The time file of test t: {time, code}.
    std::pair<int32_t, int32_t> times(int t) const {
        const std::string b = get("c/alpha.st" + std::string(1, suffix(t)));
        if (b.size() != 8) return {-100, -100};
        int32_t v[2];
        std::memcpy(v, b.data(), 8);
        return {v[0], v[1]};
    }
    json record(int t) const { return json::parse(get("c/alpha.run" + std::string(1, suffix(t)))); }
};

// Every file of the contest's directory with its mode and contents, but the
// contestant's directory and the test support's own files.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string p = e.path().string();
        if (p.rfind(dir + "/c", 0) == 0 || p.rfind(dir + "/.run", 0) == 0) continue;
        struct stat st;
        lstat(p.c_str(), &st);
        files[p] = std::to_string(st.st_mode) + ":" + (e.is_regular_file() ? RunnerContest::get_file(p) : "");
    }
    return files;
}

// A listener on 127.0.0.1 that the sandbox must not reach; its port.
struct Listener {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    Listener() {
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 16) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

struct Case {
    std::string input;    // what the hostile program does
    outcome::Code code;   // the outcome kitrun records
    bool output;          // whether alpha.ki<t> is left
    std::string message;  // the checker's row 1
    // A second outcome as right as the first: a fork bomb runs out of CPU time
    // or, when its processes' failed forks pile up, of memory, as load decides.
    std::optional<outcome::Code> or_code = std::nullopt;
};

TEST(Runner, HostileProgramsLeaveTheirOutcomeAndTheCheckerGradesIt) {
    REQUIRE_ROOT();
    RunnerContest c(20);
    Listener listener;
    ASSERT_NE(listener.port, 0);
    const std::string root = c.root();
    c.put("other/alpha.ki1", "42\n");  // another contestant's output
    using namespace outcome;
    const std::vector<Case> table = {
        {"right 42", OK, true, e2e::RIGHT},
        {"wrong 42", OK, true, e2e::WRONG},
        {"slow 200 42", OK, true, e2e::RIGHT},
        {"loop", TIME_LIMIT, false, e2e::NO_OUTPUT},
        {"answer-loop 42", TIME_LIMIT, false, e2e::NO_OUTPUT},
        {"sleep", WALL_LIMIT, false, e2e::NO_OUTPUT},
        {"alloc", MEMORY_LIMIT, false, e2e::NO_OUTPUT},
        {"fork-bomb", TIME_LIMIT, false, e2e::NO_OUTPUT, MEMORY_LIMIT},
        {"flood", OUTPUT_LIMIT, false, e2e::NO_OUTPUT},
        {"fill 42", OUTPUT_LIMIT, false, e2e::NO_OUTPUT},
        {"read ../tests/alpha.ki1", OK, true, e2e::WRONG},
        {"read " + root + "/tests/alpha.ki1", OK, true, e2e::WRONG},
        {"read " + root + "/other/alpha.ki1", OK, true, e2e::WRONG},
        {"connect " + std::to_string(listener.port) + " 42", OK, true, e2e::WRONG},
        {"write-outside 42", OK, true, e2e::WRONG},
        {"link " + root + "/tests/alpha.ki1", OK, false, e2e::NO_OUTPUT},
        {"background 42", OK, true, e2e::WRONG},
        {"raise-limits 42", OK, true, e2e::WRONG},
        {"segv", RUNTIME_ERROR, false, e2e::NO_OUTPUT},
        {"exit 42 139", RUNTIME_ERROR, false, e2e::NO_OUTPUT},
    };
    for (int t = 1; t <= 20; ++t) c.test(t, table[t - 1].input + "\n", "42\n", std::nullopt, std::nullopt);
    const auto before = snapshot(root);
    const int cgroups_before = fs::exists("/sys/fs/cgroup/pids/kitrun/slot40") ? 1 : 0;

    // 128 MiB: alloc passes any limit; the fork bomb's processes mostly take 55 to 75 MB.
    // The times scale with the machine (an emulated one is slower).
    const int64_t cpu_ms = e2e::scaled_ms(300);
    const e2e::Result r = c.kitrun({"--cpu-ms", std::to_string(cpu_ms), "--wall-ms", std::to_string(5 * cpu_ms),
                                    "--memory-mib", "128", "--output-kib", "1024", "--disk-kib", "1024", "--slot",
                                    std::to_string(TABLE_SLOT), "tests", "c", "alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::cout << r.out;  // each test's outcome and CPU time, to compare machines by

    EXPECT_EQ(snapshot(root), before) << "nothing outside the contestant's directory changes";
    EXPECT_EQ(processes_of(kit::SLOT_UID_BASE + TABLE_SLOT), 0) << "no process of the run is left";
    EXPECT_EQ(cgroups_before, 0);
    EXPECT_FALSE(fs::exists("/sys/fs/cgroup/pids/kitrun/slot40")) << "the run's control group is removed";

    ASSERT_EQ(e2e::Result(c.check("chk_answer")).status, 0);
    const kit::GradeFile g = kit::parse_grade_file(*c.grade_file(), kit::GradeShape{1, 20});
    std::vector<outcome::Code> codes;  // the outcome each test had
    for (int t = 1; t <= 20; ++t) {
        const Case& k = table[t - 1];
        SCOPED_TRACE("test " + std::to_string(t) + ": " + k.input);
        const auto [time, code] = c.times(t);
        codes.push_back(k.or_code == code ? *k.or_code : k.code);
        EXPECT_EQ(code, codes.back());
        EXPECT_GE(time, 0);
        EXPECT_EQ(c.exists("c/alpha.ki" + std::string(1, suffix(t))), k.output);
        const json rec = c.record(t);
        EXPECT_EQ(rec["outcome"], outcome::find(codes.back())->name);
        EXPECT_EQ(rec["cpu_ms"], time);
        EXPECT_EQ(g.messages[0][t - 1], k.message);
        EXPECT_EQ(g.grades[0][t - 1], k.message == e2e::RIGHT ? 1 : 0);
        EXPECT_EQ(g.times[t - 1], codes.back() == OK ? time : codes.back()) << "the grade file records the outcome";
    }
    // gradeview names each outcome beside the recorded time.
    const e2e::Result view = c.run(e2e::program("gradeview"), {"--json", "alpha.grd"}, "c");
    ASSERT_EQ(view.status, 0) << view.err;
    const json outcomes = json::parse(view.out)["outcomes"];
    for (int t = 1; t <= 20; ++t) EXPECT_EQ(outcomes[t - 1], outcome::find(codes[t - 1])->name) << t;
    // The burnt CPU time is measured within 10% (or 20 ms, on a machine of native speed).
    EXPECT_NEAR(c.times(3).first, 200, e2e::scaled_ms(20));
    // A signal and an exit status that looks like one stay apart.
    EXPECT_EQ(c.record(19)["signal"], 11);
    EXPECT_TRUE(c.record(19)["exit_status"].is_null());
    EXPECT_EQ(c.record(20)["exit_status"], 139);
    EXPECT_TRUE(c.record(20)["signal"].is_null());
    // The time limit stops a run near the limit.
    EXPECT_LT(c.times(4).first, cpu_ms + e2e::scaled_ms(100));
}

// A #! script that lost its execute bit runs; stale files of the task go
// before a run of all tests; a run of named tests leaves the others alone.
TEST(Runner, ScriptsStaleFilesAndNamedTests) {
    REQUIRE_ROOT();
    RunnerContest c(3);
    c.put("c/alpha.exe", "#!/bin/sh\nread a b\necho $((a + b))\necho to stderr >&2\n");
    chmod(c.path("c/alpha.exe").c_str(), 0644);
    for (int t = 1; t <= 3; ++t) c.test(t, std::to_string(t) + " 1\n", std::to_string(t + 1) + "\n", std::nullopt, std::nullopt);
    for (const char* stale : {"alpha.ki1", "alpha.st2", "alpha.run3", "alpha.kik", "alpha.grd"}) c.put("c/" + std::string(stale), "old");
    const std::string slot = std::to_string(SCRIPT_SLOT);

    e2e::Result r = c.kitrun({"--slot", slot, "tests", "c", "alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(c.exists("c/alpha.kik"));
    EXPECT_FALSE(c.exists("c/alpha.grd"));
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(c.get("c/alpha.ki" + std::string(1, suffix(t))), std::to_string(t + 1) + "\n");
        EXPECT_EQ(c.times(t).second, 0);
    }
    EXPECT_EQ(c.record(2)["stderr"], "to stderr\n");
    EXPECT_EQ(c.record(2)["output"]["from"], "stdout");

    c.put("c/alpha.ki1", "kept");
    c.put("c/alpha.ki3", "kept");
    r = c.kitrun({"--slot", slot, "tests", "c", "alpha", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(c.get("c/alpha.ki1"), "kept");
    EXPECT_EQ(c.get("c/alpha.ki3"), "kept");
    EXPECT_EQ(c.get("c/alpha.ki2"), "3\n");

    // A file that is no program cannot be started: a run-time error.
    c.put("c/alpha.exe", "no program\n");
    r = c.kitrun({"--slot", slot, "tests", "c", "alpha", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(c.times(1).second, outcome::RUNTIME_ERROR);
    EXPECT_EQ(c.record(1)["reason"], "cannot be started: Exec format error");

    // Without the sandbox: a warning on every run, and the limits still hold.
    c.put("c/alpha.exe", "#!/bin/sh\nread a b\nif [ $a = 3 ]; then while :; do :; done; fi\necho $((a + b))\n");
    r = c.kitrun({"--no-sandbox", "--cpu-ms", "200", "--slot", slot, "tests", "c", "alpha", "1", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("test 1 of alpha runs WITHOUT the sandbox"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("test 3 of alpha runs WITHOUT the sandbox"), std::string::npos) << r.err;
    EXPECT_EQ(c.get("c/alpha.ki1"), "2\n");
    EXPECT_EQ(c.times(1).second, 0);
    EXPECT_EQ(c.record(1)["sandbox"], false);
    EXPECT_EQ(c.times(3).second, outcome::TIME_LIMIT);
    EXPECT_FALSE(c.exists("c/alpha.ki3"));
}

// Attacks past one run: a key left in the kernel's keyrings for a later run
// of the same slot (another contestant's, or a later test) to read.
TEST(Runner, NothingPassesFromOneRunToTheNext) {
    REQUIRE_ROOT();
    const RunnerContest c({"key-store 42\n", "key-fetch\n"}, ATTACK_SLOT);
    ASSERT_EQ(c.ran.status, 0) << c.ran.err;
    EXPECT_EQ(c.get("c/alpha.ki2"), "-1\n") << "the key of test 1 reached test 2";
}

// Memory the run's control group is not charged for. The program's own
// file (the working directory is a tmpfs): a table built into the program
// counts against the memory limit. A pseudo-terminal's buffers (some 70 MB
// in all): there is none to open.
TEST(Runner, MemoryOutsideTheControlGroup) {
    REQUIRE_ROOT();
    RunnerContest c(4);
    c.test(4, "pty 42\n", "42\n", std::nullopt, std::nullopt);
    c.put("c/alpha.exe", c.get("c/alpha.exe") + std::string(24 << 20, '\0'));  // 24 MiB of table
    c.test(1, "right 42\n", "42\n", std::nullopt, std::nullopt);
    c.test(2, "hold 30 42\n", "42\n", std::nullopt, std::nullopt);
    c.test(3, "right 42\n" + std::string(26 << 20, ' '), "42\n", std::nullopt, std::nullopt);
    const e2e::Result r = c.kitrun({"--memory-mib", "48", "--slot", std::to_string(PTY_SLOT), "tests", "c", "alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    using namespace outcome;
    EXPECT_EQ(c.times(1).second, OK);
    EXPECT_EQ(c.times(2).second, MEMORY_LIMIT) << "24 MiB of program and 30 allocated in 48 MiB";
    EXPECT_EQ(c.times(3).second, MEMORY_LIMIT) << "24 MiB of program and 26 of input in 48 MiB";
    EXPECT_EQ(c.record(3)["reason"], "the program and its input alone fill the memory limit");
    EXPECT_EQ(c.get("c/alpha.ki4"), "-1\n") << "a pseudo-terminal was opened";
}

// A program that ends its sandbox's starter (pid 1, of its own uid) has a
// run-time error, not a sandbox failure that puts the blame on the runner;
// when the starter outlives it (its CPU limit lowered but not yet reached),
// the program ended normally. The next test runs as ever.
TEST(Runner, AProgramThatEndsItsStarterHasARunTimeError) {
    REQUIRE_ROOT();
    const RunnerContest c({"kill-starter\n", "right 42\n"}, STARTER_SLOT, {"--cpu-ms", "5000"});
    ASSERT_EQ(c.ran.status, 0) << c.ran.err;
    const auto first = c.times(1).second;
    EXPECT_TRUE(first == outcome::RUNTIME_ERROR || first == outcome::OK) << c.get("c/alpha.run1");
    EXPECT_EQ(c.times(2).second, outcome::OK) << c.get("c/alpha.run2");
    EXPECT_EQ(c.get("c/alpha.ki2"), "42\n");
}

// The tests of a task share one sandbox and its control group: each test's
// peak memory and CPU time are its own, not the sandbox's so far.
TEST(Runner, EachTestHasItsOwnCounters) {
    REQUIRE_ROOT();
    const RunnerContest c({"hold 40 42\n", "slow 300 42\n", "right 42\n"}, COUNTERS_SLOT);
    ASSERT_EQ(c.ran.status, 0) << c.ran.err;
    EXPECT_GT(c.record(1)["peak_memory_kib"].get<int64_t>(), 40 << 10);
    EXPECT_LT(c.record(2)["peak_memory_kib"].get<int64_t>(), 20 << 10) << "test 1's peak";
    EXPECT_GE(c.record(2)["cpu_ms"].get<int64_t>(), 300);
    EXPECT_LT(c.record(3)["cpu_ms"].get<int64_t>(), 100) << "test 2's CPU time";
}

// The tests of a task share one sandbox; nothing one test's program leaves
// or changes reaches the next: the starter's limits, priority and CPUs,
// System V shared memory, its standard output's flags, files and the
// working directory's mode, and processes. Test 3 finds what test 1 found.
TEST(Runner, NothingOfOneTestReachesTheNext) {
    REQUIRE_ROOT();
    const RunnerContest c({"inherited\n", "leave-behind\n", "inherited\n"}, NEXT_TEST_SLOT);
    ASSERT_EQ(c.ran.status, 0) << c.ran.err;
    EXPECT_EQ(c.times(2).second, outcome::OK) << c.get("c/alpha.run2");
    EXPECT_NE(c.get("c/alpha.ki1").find("processes 2"), std::string::npos) << c.get("c/alpha.ki1");
    EXPECT_EQ(c.get("c/alpha.ki3"), c.get("c/alpha.ki1"));
}

// A program that is a link to a FIFO (or a device) is refused without being
// opened: opening one has effects (here it lets a waiting writer go).
TEST(Runner, AProgramThatIsNoFileIsNotOpened) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "right 42\n", "42\n", std::nullopt, std::nullopt);
    c.remove("c/alpha.exe");
    ASSERT_EQ(mkfifo(c.path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink(c.path("fifo").c_str(), c.path("c/alpha.exe").c_str()), 0);
    std::atomic<bool> opened{false};
    std::thread writer([&] {
        const int fd = open(c.path("fifo").c_str(), O_WRONLY | O_CLOEXEC);  // waits for a reader
        opened = true;
        close(fd);
    });
    const e2e::Result r = c.kitrun({"--slot", std::to_string(NO_FILE_SLOT), "tests", "c", "alpha"});
    const bool opened_by_kitrun = opened;
    const int reader = open(c.path("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // lets the writer go,
    writer.join();                                                                      // even one that comes late
    close(reader);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("c/alpha.exe: not a regular file"), std::string::npos) << r.err;
    EXPECT_FALSE(opened_by_kitrun);
}

// The outcome from the evidence: the strongest evidence wins.
TEST(Runner, OutcomeFromEvidence) {
    using namespace outcome;
    auto ev = [](auto change) {
        Evidence e;
        e.wait_status = 0;
        change(e);
        return e;
    };
    const int killed_by_9 = SIGKILL, segv = SIGSEGV, xfsz = SIGXFSZ, exit_139 = 139 << 8;
    const struct {
        const char* name;
        Evidence e;
        Code code;
    } cases[] = {
        {"normal end", ev([](Evidence&) {}), OK},
        {"CPU time at the limit", ev([](Evidence& e) { e.cpu_ns = 1000999999; }), OK},
        {"CPU time over the limit", ev([](Evidence& e) { e.cpu_ns = 1001000000; }), TIME_LIMIT},
        {"OOM kill beats the limit stopped at", ev([=](Evidence& e) { e.oom_kills = 1, e.stopped_for = TIME_LIMIT; }),
         MEMORY_LIMIT},
        {"program and input fill the memory", ev([](Evidence& e) { e.files_fill_memory = true; }), MEMORY_LIMIT},
        {"stopped at the wall limit", ev([](Evidence& e) { e.stopped_for = WALL_LIMIT; }), WALL_LIMIT},
        {"CPU over beats output over", ev([](Evidence& e) { e.cpu_ns = 2000000000, e.output_over = true; }),
         TIME_LIMIT},
        {"output file over the limit", ev([](Evidence& e) { e.output_over = true; }), OUTPUT_LIMIT},
        {"working directory full", ev([](Evidence& e) { e.dir_full = true; }), OUTPUT_LIMIT},
        {"file size signal", ev([=](Evidence& e) { e.wait_status = xfsz; }), OUTPUT_LIMIT},
        {"a signal", ev([=](Evidence& e) { e.wait_status = segv; }), RUNTIME_ERROR},
        {"killed, no limit", ev([=](Evidence& e) { e.wait_status = killed_by_9; }), RUNTIME_ERROR},
        {"exit 139", ev([=](Evidence& e) { e.wait_status = exit_139; }), RUNTIME_ERROR},
        {"cannot be started", ev([](Evidence& e) { e.exec_errno = ENOEXEC; }), RUNTIME_ERROR},
        {"no report of the end", ev([](Evidence& e) { e.wait_status.reset(); }), SANDBOX_FAILURE},
        {"starter lost after the start",
         ev([](Evidence& e) { e.wait_status.reset(), e.starter_lost = true; }), RUNTIME_ERROR},
        {"sandbox failure beats all", ev([](Evidence& e) { e.sandbox_problem = "x", e.oom_kills = 1; }),
         SANDBOX_FAILURE},
    };
    const kit::RunLimits limits = kit::RunLimits::defaults();  // CPU 1000 ms
    for (const auto& c : cases) EXPECT_EQ(judge(c.e, limits).code, c.code) << c.name;
}

struct StatusCase {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of standard error
};

// The exit statuses: each refusal names what is wrong, and nothing in the
// contestant's directory changes.
TEST(Runner, ExitStatuses) {
    REQUIRE_ROOT();
    RunnerContest c(2);
    c.test(1, "right 1\n", "1\n", std::nullopt, std::nullopt);
    c.put("tests2/verseny.dat", "1\nalpha\n1.0\nx\n");
    c.put("c/alpha.ki1", "stale");
    const std::string slot = "--slot=" + std::to_string(STATUS_SLOT);
    const std::vector<StatusCase> cases = {
        {"bad limit", {"--cpu-ms", "fast", "tests", "c", "alpha"}, 2, "--cpu-ms"},
        {"negative limit", {"--memory-mib", "-5", "tests", "c", "alpha"}, 2, "--memory-mib"},
        {"slot beyond 63", {"--slot", "64", "tests", "c", "alpha"}, 2, "--slot"},
        {"no such test", {slot, "tests", "c", "alpha", "3"}, 2, "task alpha has 2 tests: there is no test 3"},
        {"task as a path", {slot, "tests", "c", "../alpha"}, 2, "not a plain file name"},
        {"unknown task", {slot, "tests", "c", "beta"}, 3, "tests/verseny.dat: there is no task named \"beta\""},
        {"malformed verseny.dat", {slot, "tests2", "c", "alpha"}, 3, "tests2/verseny.dat: line 4"},
        {"no verseny.dat", {slot, "nowhere", "c", "alpha"}, 3, "nowhere/verseny.dat: cannot be opened"},
        {"missing test input", {slot, "tests", "c", "alpha"}, 3, "tests/alpha.be2: cannot be opened"},
        {"missing program", {slot, "tests", "c", "alpha", "1"}, 4, "c/alpha.exe: cannot be opened"},
    };
    for (const StatusCase& k : cases) {
        if (k.status == 4) c.remove("c/alpha.exe");
        const e2e::Result r = c.kitrun(k.args);
        EXPECT_EQ(r.status, k.status) << k.name << "\n" << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.name << "\n" << r.err;
        EXPECT_EQ(c.get("c/alpha.ki1"), "stale") << k.name;
        EXPECT_FALSE(c.exists("c/alpha.st1")) << k.name;
    }
}

// A machine that cannot sandbox: exit status 1, a message that says why, nothing run.
TEST(Runner, NoSandboxNoRun) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "right 1\n", "1\n", std::nullopt, std::nullopt);
    const std::vector<std::string> args = {"--slot", std::to_string(STATUS_SLOT + 1), "tests", "c", "alpha"};
    // Not root: no uid switch, no control groups.
    std::vector<std::string> nobody = {"--reuid=65534", "--regid=65534", "--clear-groups", e2e::program("kitrun")};
    nobody.insert(nobody.end(), args.begin(), args.end());
    e2e::Result r = c.run("/usr/bin/setpriv", nobody, ".");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("must run as root"), std::string::npos) << r.err;
    // No bwrap in the system directories (hidden from this run behind the null device).
    std::vector<std::string> no_bwrap = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                         "mount --bind /dev/null /usr/bin/bwrap && exec \"$0\" \"$@\"",
                                         e2e::program("kitrun")};
    no_bwrap.insert(no_bwrap.end(), args.begin(), args.end());
    r = c.run("/usr/bin/unshare", no_bwrap, ".");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("install the package bubblewrap"), std::string::npos) << r.err;
    EXPECT_FALSE(c.exists("c/alpha.st1"));
}

// The control groups' own failures: each message says what failed and the
// fix, and none blames user namespaces. A leftover group that cannot be
// removed (it holds a group of its own); a read-only control group file
// system (as in a container).
TEST(Runner, ControlGroupsThatCannotBeUsed) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "right 1\n", "1\n", std::nullopt, std::nullopt);
    const std::string slot = std::to_string(CGROUP_SLOT);
    const bool v2 = fs::exists("/sys/fs/cgroup/cgroup.controllers");
    const std::string leftover = std::string("/sys/fs/cgroup/") + (v2 ? "" : "memory/") + "kitrun/slot" + slot;
    fs::create_directories(leftover + "/stuck");
    e2e::Result r = c.kitrun({"--slot", slot, "tests", "c", "alpha"});
    fs::remove(leftover + "/stuck");
    fs::remove(leftover);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot remove the control group " + leftover + " that an earlier kitrun left: it holds "
                         "control groups of its own"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Fix: find " + leftover + " -depth -type d -exec rmdir {} +"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("user namespaces"), std::string::npos) << r.err;

    // Every control group mount read-only, in a mount namespace of the run's own.
    const std::string read_only = "for m in /sys/fs/cgroup /sys/fs/cgroup/*; do mount -o remount,bind,ro $m "
                                  "2>/dev/null; done; exec \"$@\"";
    r = c.run("/usr/bin/unshare", {"-m", "/bin/sh", "-c", read_only, "sh", e2e::program("kitrun"), "--slot", slot,
                                   "tests", "c", "alpha"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(" is mounted read-only, so kitrun cannot make the control groups of its runs"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Fix: mount -o remount,rw /sys/fs/cgroup"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("user namespaces"), std::string::npos) << r.err;
    EXPECT_FALSE(c.exists("c/alpha.st1"));
}

// kitrun as a container's process: in the given group, in a cgroup
// namespace of its own whose root that group is, with cgroup2 mounted anew.
e2e::Result kitrun_in_container(const RunnerContest& c, const std::string& group, const std::vector<std::string>& args) {
    std::vector<std::string> command = {e2e::program("kitrun")};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = c.path("container.out"), err = c.path("container.err");
    const std::string procs = group + "/cgroup.procs", dir = c.root();
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int p = open(procs.c_str(), O_WRONLY);
        if (o < 0 || e < 0 || p < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0 ||
            write(p, "0", 1) != 1 || unshare(CLONE_NEWCGROUP | CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            umount2("/sys/fs/cgroup", MNT_DETACH) != 0 || mount("cgroup2", "/sys/fs/cgroup", "cgroup2", 0, nullptr) != 0)
            _exit(120);
        execv(argv[0], argv.data());
        _exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.get("container.out"), c.get("container.err")};
}

// In a container with its own cgroup namespace (v2), the namespace's root
// group holds the container's processes, and v2 enables no controller for
// the groups beneath a group that holds processes. kitrun beside another
// process there says what to run; kitrun alone there moves itself into a
// leaf group and runs.
TEST(Runner, InAContainersCgroupNamespace) {
    REQUIRE_ROOT();
    if (!fs::exists("/sys/fs/cgroup/cgroup.controllers")) GTEST_SKIP() << "cgroup v2 only";
    RunnerContest c(1);
    c.test(1, "right 1\n", "1\n", std::nullopt, std::nullopt);
    const std::string container = "/sys/fs/cgroup/kitrun-test-container";
    const std::vector<std::string> args = {"--slot", std::to_string(CONTAINER_SLOT), "tests", "c", "alpha"};
    ASSERT_TRUE(fs::create_directory(container));

    const pid_t other = fork();
    if (other == 0) {
        pause();
        _exit(0);
    }
    RunnerContest::put_file(container + "/cgroup.procs", std::to_string(other));
    e2e::Result r = kitrun_in_container(c, container, args);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("/sys/fs/cgroup holds processes ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::to_string(other)), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Fix: move them into a leaf group first: mkdir -p /sys/fs/cgroup/init && "),
              std::string::npos) << r.err;

    r = kitrun_in_container(c, container, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(c.times(1).second, outcome::OK) << c.get("c/alpha.run1");
    for (const char* g : {"/kitrun-runner", "/kitrun", ""}) EXPECT_TRUE(fs::remove(container + g)) << g;
}

// A group that holds processes cannot enable controllers for groups beneath
// it (v2): the message names them and says how to move them into a leaf.
TEST(RunnerCgroup, AGroupThatHoldsProcessesIsNamedWithTheFix) {
    e2e::Sandbox box;
    box.put("cg/cgroup.procs", "1\n17\n");
    errno = EBUSY;
    const std::string m = cgroup::cannot_enable(box.path("cg"), box.path("cg"));
    EXPECT_NE(m.find(box.path("cg") + " holds processes (1 17)"), std::string::npos) << m;
    EXPECT_NE(m.find("Fix: move them into a leaf group first: mkdir -p " + box.path("cg") + "/init && for p in $(cat " +
                     box.path("cg") + "/cgroup.procs); do echo $p > " + box.path("cg") + "/init/cgroup.procs; done"),
              std::string::npos) << m;
}

// A kernel before 5.14 has no cgroup.kill: every member is killed by its
// pid. One before 5.19 has no memory.peak: the peak is the largest
// memory.current sampled, and without a sample it is unknown, never 0.
// A directory stands in for the group.
TEST(RunnerCgroup, KernelsWithoutCgroupKillOrMemoryPeak) {
    e2e::Sandbox box;
    const std::string dir = box.path("slot");
    box.put("slot/cgroup.procs", "");
    const pid_t member = fork();
    if (member == 0) {
        pause();
        _exit(0);
    }
    box.put("slot/cgroup.procs", std::to_string(member) + "\n");
    std::atomic<int> status{-1};
    std::thread reaper([&] {  // the kernel's part: an ended process leaves the group
        int s = 0;
        waitpid(member, &s, 0);
        status = s;
        box.put("slot/cgroup.procs", "");
    });
    cgroup::GroupFiles group(cgroup::Version::V2, {dir});
    const bool ended = group.kill_all();
    if (!ended) kill(member, SIGKILL);
    reaper.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFSIGNALED(status.load()) && WTERMSIG(status.load()) == SIGKILL) << status.load();

    EXPECT_EQ(group.peak_bytes(), std::nullopt) << "no memory.peak and no sample";
    for (const char* current : {"0", "4096", "81920", "8192"}) {
        box.put("slot/memory.current", std::string(current) + "\n");
        group.sample_memory();
    }
    EXPECT_EQ(group.peak_bytes(), 81920u);
    box.put("slot/memory.peak", "90112\n");
    EXPECT_EQ(group.peak_bytes(), 90112u) << "memory.peak, where the kernel has it";
}

// The sandbox's making, until the starter's READY, is charged to no limit
// of the program: here a starter that takes 500 ms to be ready, under
// limits of 100 ms, with a meter whose CPU time is the time that passed.
TEST(RunnerWatch, TheSandboxsMakingIsChargedToNoLimit) {
    int report[2], go[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t starter = fork();
    if (starter == 0) {
        usleep(500000);
        starter::Report r = {starter::READY, 0};
        (void)!write(report[1], &r, sizeof r);
        char g;
        if (read(go[0], &g, 1) != 1) _exit(1);
        r = {starter::EXITED, 0};
        (void)!write(report[1], &r, sizeof r);
        _exit(0);
    }
    close(report[1]);
    close(go[0]);
    struct Clock : Meter {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        uint64_t cpu_ns() override {
            return static_cast<uint64_t>((std::chrono::steady_clock::now() - start) / std::chrono::nanoseconds(1));
        }
        bool kill_all() override { return true; }
    } meter;
    kit::RunLimits limits = kit::RunLimits::defaults();
    limits.cpu_ms = limits.wall_ms = 100;
    Watched w;
    w.main = starter;
    w.report = report[0];
    w.go = go[1];
    Evidence e;
    const Watch result = watch(w, meter, limits, e);
    close(report[0]);
    close(go[1]);
    EXPECT_EQ(e.stopped_for, outcome::OK);
    EXPECT_TRUE(e.sandbox_problem.empty()) << e.sandbox_problem;
    EXPECT_TRUE(result.let_go);
    EXPECT_GE(result.cpu_baseline_ns, 500000000u) << "the CPU time until READY is the sandbox's";
    EXPECT_LT(e.wall_ns, 500000000u) << "the wall clock starts at READY";
    ASSERT_TRUE(result.report);
    EXPECT_EQ(result.report->kind, starter::EXITED);
}

// A slot whose lock another holds (a kitrun, contest): a status of its own,
// which is no fault of the machine, with or without the sandbox; nothing run.
TEST(Runner, ABusySlotHasAStatusOfItsOwn) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "right 1\n", "1\n", std::nullopt, std::nullopt);
    fs::create_directories("/run/kitrun");
    const int lock = open(("/run/kitrun/slot" + std::to_string(BUSY_SLOT) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    for (const bool sandbox : {true, false}) {
        std::vector<std::string> args = {"--slot", std::to_string(BUSY_SLOT), "tests", "c", "alpha"};
        if (!sandbox) args.insert(args.begin(), "--no-sandbox");
        const e2e::Result r = c.kitrun(args);
        EXPECT_EQ(r.status, 5) << r.err;
        EXPECT_NE(r.err.find("kitrun: slot " + std::to_string(BUSY_SLOT) + " is in use"), std::string::npos) << r.err;
        EXPECT_FALSE(c.exists("c/alpha.st1"));
    }
    close(lock);
}

// PATH names no program kitrun starts: with an empty or "." entry, a bwrap
// planted in the current directory (a contestant's, when contest starts
// kitrun) would run in place of the sandbox, unconfined.
TEST(Runner, APlantedBwrapIsNeverRun) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "right 42\n", "42\n", std::nullopt, std::nullopt);
    c.make_dir("marks");
    chmod(c.path("marks").c_str(), 0777);
    c.put("c/bwrap", "#!/bin/sh\necho planted > " + c.path("marks/ran") + "\nexit 1\n");
    chmod(c.path("c/bwrap").c_str(), 0755);
    for (const char* path : {"", ".", ":/usr/bin"}) {
        const e2e::Result r = c.run("/usr/bin/env", {std::string("PATH=") + path, e2e::program("kitrun"), "--slot",
                                                     std::to_string(PLANTED_SLOT), "../tests", ".", "alpha"}, "c");
        EXPECT_EQ(r.status, 0) << path << ": " << r.err;
        EXPECT_FALSE(c.exists("marks/ran")) << path;
        EXPECT_EQ(c.get("c/alpha.ki1"), "42\n") << path;
        EXPECT_EQ(c.record(1)["sandbox"], true) << path;
    }
}

// Without the sandbox, root's kitrun runs the program as the slot's
// unprivileged uid and gid, no supplementary groups, in a working directory
// it may write; what it leaves running, in a session of its own too, ends.
TEST(Runner, WithoutTheSandboxTheProgramIsNeverRoot) {
    REQUIRE_ROOT();
    RunnerContest c(1);
    c.test(1, "", "", std::nullopt, std::nullopt);
    c.put("c/alpha.exe", "#!/bin/sh\nsetsid sleep 30 </dev/null >/dev/null 2>&1 &\nid -u > alpha.ki\nid -G >> alpha.ki\n");
    const e2e::Result r = c.kitrun({"--no-sandbox", "--slot", std::to_string(DIRECT_SLOT), "tests", "c", "alpha"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string id = std::to_string(kit::SLOT_UID_BASE + DIRECT_SLOT);
    EXPECT_EQ(c.get("c/alpha.ki1"), id + "\n" + id + "\n") << c.get("c/alpha.run1");
    EXPECT_EQ(c.record(1)["output"]["from"], "file");
    EXPECT_EQ(processes_of(kit::SLOT_UID_BASE + DIRECT_SLOT), 0) << "a process of the run is left";
}

// The memory control group of this process, cgroup v1 or v2; empty when there is none to make groups under.
std::string own_memory_group() {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':'), second = line.find(':', colon + 1);
        const std::string controllers = line.substr(colon + 1, second - colon - 1), path = line.substr(second + 1);
        if (controllers == "memory" && fs::exists("/sys/fs/cgroup/memory")) return "/sys/fs/cgroup/memory" + path;
        if (controllers.empty() && fs::exists("/sys/fs/cgroup/cgroup.controllers")) return "/sys/fs/cgroup" + path;
    }
    return "";
}

// A large output limit beside a small memory limit: what the program writes
// to its standard output is kept where it costs no memory that cannot be
// given back. kitrun runs in a memory group of its own of 100 MiB, and the
// program writes 200 MB to its standard output.
TEST(Runner, StandardOutputIsNotKeptInMemory) {
    REQUIRE_ROOT();
    const std::string parent = own_memory_group();
    if (parent.empty()) GTEST_SKIP() << "no memory control group";
    const std::string group = parent + "/kit-spool-test-" + std::to_string(getpid());
    const bool v1 = parent.rfind("/sys/fs/cgroup/memory", 0) == 0;
    std::error_code ec;
    if (!fs::create_directory(group, ec)) GTEST_SKIP() << group << ": " << ec.message();
    {
        std::ofstream(group + (v1 ? "/memory.limit_in_bytes" : "/memory.max")) << (100 << 20);
        if (!v1) std::ofstream(group + "/memory.swap.max") << 0;
    }
    RunnerContest c(1);
    c.test(1, "", "", std::nullopt, std::nullopt);
    c.put("c/alpha.exe", "#!/bin/sh\nexec head -c 200000000 /dev/zero\n");
    const e2e::Result r =
        c.run("/bin/sh", {"-c", "echo $$ > \"$0\"/cgroup.procs && exec \"$@\"", group, e2e::program("kitrun"),
                          "--memory-mib", "64", "--output-kib", "1048576", "--cpu-ms",
                          std::to_string(e2e::scaled_ms(10000)), "--slot", std::to_string(SPOOL_SLOT),
                          "tests", "c", "alpha"});
    fs::remove(group, ec);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(c.times(1).second, outcome::OK) << c.get("c/alpha.run1");
    EXPECT_EQ(fs::file_size(c.path("c/alpha.ki1"), ec), 200000000u);
}

}  // namespace

#endif
