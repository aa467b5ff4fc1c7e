// What a contestant who wants points could try around the verdicts: a forged
// grade file left for a run that ends early, hard links to files the program
// could not read, names that lead to devices, and a checker started with its
// standard descriptors closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"
#include "verdicts.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using e2e::crlf;
using e2e::report;

// A grade file giving every criterion of a one-test, one-criterion task full marks.
const std::string FORGED = crlf("  1\n 1.1 HELYES\n0 \n");

// A run of the checker in the contestant's directory, as it is left (unlike
// Contest::check, which removes the grade file first).
e2e::Result check_as_left(const e2e::Contest& contest) {
    return contest.run(e2e::program("chk_answer"), {"../tests", contest.task}, "c");
}

// Every name in a directory.
std::set<std::string> names_in(const e2e::Sandbox& box, const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(box.path(dir))) names.insert(e.path().filename().string());
    return names;
}

// A run that ends early leaves no grade file, and a planted one is gone.
TEST(Attacks, PlantedGradeFileNeverOutlivesARunThatEndsEarly) {
    const struct {
        const char* name;
        std::optional<std::string> time;  // the time file of test 1
        std::optional<std::string> desc;  // verseny.dat, when not the usual one
        int status;
        std::string out;
    } cases[] = {
        {"emptied time file", "", std::nullopt, 100, report(100, "0x00000000")},
        {"malformed contest description", e2e::time_file(1, 0), "1\r\nt\r\nx\r\n", 106, report(106, "0x00000007")},
        {"no contest description", e2e::time_file(1, 0), std::nullopt, 1, "verseny.dat file does not exist\r\n"},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("t", 1, 1);
        contest.test(1, "", "1", "0", c.time);
        if (c.desc) contest.put("tests/verseny.dat", *c.desc);
        if (c.status == 1) contest.remove("tests/verseny.dat");
        contest.put("c/t.grd", FORGED);
        const e2e::Result r = check_as_left(contest);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_FALSE(contest.grade_file()) << c.name;
        EXPECT_EQ(names_in(contest, "c"), (std::set<std::string>{"t.exe", "t.ki1", "t.st1"})) << c.name;
    }
}

// A directory in the grade file's place cannot be removed: the run ends at
// once, before anything is read, with the report of code 5.
TEST(Attacks, DirectoryInTheGradeFilesPlace) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1", "");  // a run that would end with 100
    contest.put("c/t.grd/inside", "inside");
    const e2e::Result r = check_as_left(contest);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, report(5, "0x00000000"));
    EXPECT_EQ(contest.get("c/t.grd/inside"), "inside");
}

#ifndef _WIN32

// The same as the user nobody: setpriv drops root.
e2e::Result check_as_nobody(const e2e::Contest& contest) {
    return contest.run("/usr/bin/setpriv",
                       {"--reuid=65534", "--regid=65534", "--clear-groups", e2e::program("chk_answer"), "../tests",
                        contest.task},
                       "c");
}

// Lets nobody reach the contest and read its files; the contestant's
// directory belongs to nobody when nobody_owns_c, else to root.
void open_to_nobody(const e2e::Contest& contest, bool nobody_owns_c) {
    for (const auto& e : fs::recursive_directory_iterator(contest.root()))
        if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(contest.root(), fs::perms::others_exec, fs::perm_options::add);
    if (!nobody_owns_c) return;
    ASSERT_EQ(chown(contest.path("c").c_str(), 65534, 65534), 0);
    for (const auto& e : fs::directory_iterator(contest.path("c"))) {
        ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
    }
}

// A read-only planted grade file in the contestant's own directory: a checker
// that is not root removes it and writes its own.
TEST(Attacks, ReadOnlyPlantedGradeFile) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "0");
    contest.put("c/t.grd", FORGED);
    ASSERT_EQ(chmod(contest.path("c/t.grd").c_str(), 0444), 0);
    open_to_nobody(contest, true);
    const e2e::Result r = check_as_nobody(contest);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(contest.grade_file(), crlf("  0\n 1.1 " + e2e::WRONG + "\n100 \n"));
}

// A directory the checker may not change: the planted grade file cannot be
// removed, and the run ends at once with the report of code 5.
TEST(Attacks, GradeFileInADirectoryTheCheckerMayNotChange) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1", "");  // a run that would end with 100
    contest.put("c/t.grd", FORGED);
    open_to_nobody(contest, false);
    const e2e::Result r = check_as_nobody(contest);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, report(5, "0x00000000"));
    EXPECT_EQ(contest.grade_file(), FORGED);  // kept, and the status says the run failed
}

// Holds a read lease on a file, as a process the contestant's program left
// behind could: opening the file for writing would have to wait or fail.
class Lease {
public:
    explicit Lease(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            int fd = open(path.c_str(), O_RDONLY);
            char ok = fd >= 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 'y' : 'n';
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 'n';
        held_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
        close(ready[0]);
    }
    ~Lease() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST(Attacks, LeaseOnThePlantedGradeFile) {
    for (const bool ends_early : {false, true}) {
        e2e::Contest contest("t", 1, 1);
        contest.test(1, "", "1", "1", ends_early ? "" : e2e::time_file(100, 0));
        contest.put("c/t.grd", FORGED);
        Lease lease(contest.path("c/t.grd"));
        ASSERT_TRUE(lease.held());
        const e2e::Result r = check_as_left(contest);
        EXPECT_EQ(r.status, ends_early ? 100 : 0) << r.out;
        EXPECT_EQ(contest.grade_file(), ends_early ? std::nullopt : std::optional(crlf("  1\n 1.1 HELYES\n100 \n")));
    }
}

// A second name of the reference output, or of another test's time file, in
// the contestant's directory is refused like a symbolic link: it reads as a
// missing file, whoever may read what it names.
TEST(Attacks, HardLinksInTheContestantsDirectory) {
    const struct {
        std::string rel, target;
        std::string out, message;
        const char* time;
    } cases[] = {
        {"c/t.ki1", "tests/t.ki1", "", e2e::NO_OUTPUT, "100"},
        {"c/t.st1", "elsewhere.st", "Testlib error: Time file not found\r\n", e2e::NO_TIME, "-1"},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("t", 2, 1);
        contest.test(1, "", "1", "0");
        contest.test(2, "", "2", "2");
        contest.remove(c.rel);
        contest.put("elsewhere.st", e2e::time_file(1, 0));
        ASSERT_EQ(link(contest.path(c.target).c_str(), contest.path(c.rel).c_str()), 0);
        ASSERT_EQ(chmod(contest.path("tests/t.ki1").c_str(), 0600), 0);
        const e2e::Result r = contest.check("chk_answer");
        EXPECT_EQ(r.status, 0) << c.rel;
        EXPECT_EQ(r.out, c.out) << c.rel;
        EXPECT_EQ(contest.grade_file(), crlf("  0  1\n 1.1 " + c.message + "\n 2.1 HELYES\n" + c.time + " 100 \n"))
            << c.rel;
    }
}

// Watches files for being opened by anyone.
class OpenWatch {
public:
    OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { close(fd_); }
    void watch(const std::string& path) { ASSERT_GE(inotify_add_watch(fd_, path.c_str(), IN_OPEN), 0) << path; }
    bool opened() const {
        alignas(inotify_event) char buf[4096];
        return read(fd_, buf, sizeof buf) > 0;
    }

private:
    int fd_;
};

// What is not a regular file is refused without being opened, wherever the
// checker opens a file: directly or behind a symbolic link (the program).
TEST(Attacks, WhatIsNotARegularFileIsNeverOpened) {
    for (const char* rel : {"c/t.exe", "c/t.st1", "c/t.ki1", "tests/t.be1", "tests/t.ki1", "tests/verseny.dat"}) {
        for (const bool behind_link : {false, true}) {
            if (behind_link && std::string(rel) != "c/t.exe") continue;
            e2e::Contest contest("t", 1, 1);
            contest.test(1, "", "1", "1");
            contest.remove(rel);
            const std::string fifo = contest.path(behind_link ? "fifo" : rel);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
            if (behind_link) {
                ASSERT_EQ(symlink(fifo.c_str(), contest.path(rel).c_str()), 0);
            }
            OpenWatch watch;
            watch.watch(fifo);
            const e2e::Result r = contest.check("chk_answer");
            EXPECT_EQ(r.status, std::string(rel) == "tests/verseny.dat" ? 1 : 0) << rel;
            EXPECT_FALSE(watch.opened()) << rel << (behind_link ? " behind a link" : "");
        }
    }
}

// Runs a program with the given standard descriptors closed.
int run_with_closed(const std::string& prog, const std::vector<std::string>& args, const std::string& dir,
                    std::initializer_list<int> closed) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(250);
        for (int fd : closed) close(fd);
        std::vector<char*> argv = {const_cast<char*>(prog.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(251);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Started with standard descriptors closed, no program writes what belongs
// on them into a file it opened: a closed one reads as the null device.
TEST(Attacks, ClosedStandardDescriptors) {
    for (const auto& closed : {std::initializer_list<int>{1}, std::initializer_list<int>{0, 1, 2}}) {
        // The time file opens first; the missing test input is reported on standard output.
        e2e::Contest contest("t", 1, 1);
        contest.test(1, std::nullopt, "1", "1", e2e::time_file(7, 0));
        EXPECT_EQ(run_with_closed(e2e::program("chk_answer"), {"../tests", "t"}, contest.path("c"), closed), 0);
        EXPECT_EQ(contest.get("c/t.st1"), e2e::time_file(7, 0));
        EXPECT_EQ(contest.grade_file(), crlf("  0\n 1.1 " + e2e::NO_INPUT + "\n7 \n"));

        e2e::Sandbox box;
        box.put("Javit.be", "a ,b");
        EXPECT_EQ(run_with_closed(e2e::program("javit"), {}, box.root(), closed), 0);
        EXPECT_EQ(box.get("kimenet.ki"), "a, b");
        EXPECT_EQ(box.get("Javit.be"), "a ,b");

        EXPECT_EQ(run_with_closed(e2e::program("gradeview"), {"t.grd"}, contest.path("c"), closed), 0);
        EXPECT_EQ(contest.grade_file(), crlf("  0\n 1.1 " + e2e::NO_INPUT + "\n7 \n"));
    }
}

#endif

}  // namespace
