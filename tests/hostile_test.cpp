// What a contestant's program can leave in its directory, and faults of the
// disk: files that are not regular files in every place a checker opens one,
// links in the grade file's place, a grade file that cannot be created or
// whose writing fails part-way. No run may block, write through a link or
// change anything on disk but the grade file.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "e2e.h"
#include "verdicts.h"

namespace {

namespace fs = std::filesystem;
using e2e::crlf;

using e2e::NO_EXE;
using e2e::NO_INPUT;
using e2e::NO_OUTPUT;
using e2e::NO_REFERENCE;
using e2e::NO_TIME;
using e2e::report;

enum class Kind { Fifo, Directory, Socket, DeviceLink };
const Kind KINDS[] = {Kind::Fifo, Kind::Directory, Kind::Socket, Kind::DeviceLink};
const char* name(Kind k) {
    switch (k) {
        case Kind::Fifo: return "FIFO";
        case Kind::Directory: return "directory";
        case Kind::Socket: return "socket";
        case Kind::DeviceLink: return "link to /dev/null";
    }
    return "";
}

// Puts a file of the given kind in place of rel (whatever was there is removed).
void make(const e2e::Sandbox& box, const std::string& rel, Kind kind) {
    box.remove(rel);
    const std::string p = box.path(rel);
    switch (kind) {
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
            break;
        case Kind::Directory:
            box.make_dir(rel);
            break;
        case Kind::Socket: {
            sockaddr_un addr = {};
            addr.sun_family = AF_UNIX;
            ASSERT_LT(p.size(), sizeof addr.sun_path);
            std::strcpy(addr.sun_path, p.c_str());
            int s = socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(s, 0);
            ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            close(s);  // the socket file stays
            break;
        }
        case Kind::DeviceLink:
            ASSERT_EQ(symlink("/dev/null", p.c_str()), 0);
            break;
    }
}

// Everything under the sandbox's root but the runner's own files: the type of
// each entry and the bytes of each regular file.
std::map<std::string, std::string> snapshot(const e2e::Sandbox& box) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(box.root())) {
        const std::string rel = fs::relative(e.path(), box.root()).string();
        if (rel.rfind(".run", 0) == 0) continue;
        const fs::file_status st = e.symlink_status();
        if (fs::is_symlink(st)) files[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (fs::is_regular_file(st)) files[rel] = "file " + box.get(rel);
        else files[rel] = "type " + std::to_string(static_cast<int>(st.type()));
    }
    return files;
}

// A per-test file that is not a regular file counts as one that cannot be
// opened, in each position; the next test is graded as usual.
TEST(HostileFiles, PerTestFilesThatAreNotRegularFiles) {
    const struct {
        std::string rel;
        std::string out;
        std::string message;
        const char* time;
    } positions[] = {
        {"c/t.st1", "Testlib error: Time file not found\r\n", NO_TIME, "-1"},
        {"c/t.ki1", "", NO_OUTPUT, "100"},
        {"tests/t.be1", "Testlib error:Test input not found\r\n", NO_INPUT, "100"},
        {"tests/t.ki1", "Testlib error:Test outpout not found\r\n", NO_REFERENCE, "100"},
    };
    for (Kind kind : KINDS) {
        for (const auto& pos : positions) {
            e2e::Contest contest("t", 2, 1);
            contest.test(1, "", "1", "1");
            contest.test(2, "", "2", "2");
            make(contest, pos.rel, kind);
            const e2e::Result r = contest.check("chk_answer");
            const std::string what = pos.rel + " as a " + name(kind);
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_EQ(r.out, pos.out) << what;
            EXPECT_EQ(contest.grade_file(),
                      crlf("  0  1\n 1.1 " + pos.message + "\n 2.1 HELYES\n" + pos.time + " 100 \n"))
                << what;
        }
    }
}

// A link in the contestant's directory in place of the contestant output or
// the time file is refused even when it leads to a regular file: it could
// lead to the reference output. The program itself may be a link.
TEST(HostileFiles, LinksInTheContestantsDirectory) {
    const struct {
        std::string rel;
        std::string target;
        std::string out;
        std::string message;
        const char* time;
    } cases[] = {
        {"c/t.ki1", "../tests/t.ki1", "", NO_OUTPUT, "100"},
        {"c/t.st1", "t.st2", "Testlib error: Time file not found\r\n", NO_TIME, "-1"},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("t", 2, 1);
        contest.test(1, "", "1", "0");
        contest.test(2, "", "2", "2");
        contest.remove(c.rel);
        ASSERT_EQ(symlink(c.target.c_str(), contest.path(c.rel).c_str()), 0);
        const e2e::Result r = contest.check("chk_answer");
        EXPECT_EQ(r.status, 0) << c.rel;
        EXPECT_EQ(r.out, c.out) << c.rel;
        EXPECT_EQ(contest.grade_file(), crlf("  0  1\n 1.1 " + c.message + "\n 2.1 HELYES\n" + c.time + " 100 \n"))
            << c.rel;
    }
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1");
    contest.put("bin/t", "MZ");
    contest.remove("c/t.exe");
    ASSERT_EQ(symlink("../bin/t", contest.path("c/t.exe").c_str()), 0);
    e2e::expect_grades(contest, "chk_answer", crlf("  1\n 1.1 HELYES\n100 \n"), "program behind a link");
}

TEST(HostileFiles, ContestantProgramAndDescriptionThatAreNotRegularFiles) {
    for (Kind kind : KINDS) {
        e2e::Contest contest("t", 1, 1);
        contest.test(1, "", "1", "1");
        make(contest, "c/t.exe", kind);
        e2e::expect_grades(contest, "chk_answer", crlf("  0\n 1.1 " + NO_EXE + "\n-1 \n"), name(kind));

        make(contest, "tests/verseny.dat", kind);
        const e2e::Result r = contest.check("chk_answer");
        EXPECT_EQ(r.status, 1) << name(kind);
        EXPECT_EQ(r.out, "verseny.dat file does not exist\r\n") << name(kind);
        EXPECT_FALSE(contest.grade_file()) << name(kind);
    }
}

// Whatever stands in the grade file's place is removed, never followed, and
// the grade file takes its name: a link's target keeps its bytes (a dangling
// link's is not created), a FIFO or a socket is gone.
TEST(HostileFiles, GradeFileReplacesWhateverHasItsName) {
    const std::string grd = crlf("  1\n 1.1 HELYES\n100 \n");
    const struct {
        const char* name;
        std::optional<Kind> kind;  // else a link to "outside"
        bool symbolic;
        bool dangling;
    } cases[] = {
        {"symbolic link", std::nullopt, true, false},
        {"dangling symbolic link", std::nullopt, true, true},
        {"hard link", std::nullopt, false, false},
        {"FIFO", Kind::Fifo, false, false},
        {"socket", Kind::Socket, false, false},
    };
    for (const auto& c : cases) {
        e2e::Contest contest("t", 1, 1);
        contest.test(1, "", "1", "1");
        if (!c.dangling) contest.put("outside", "keep these bytes");
        const std::string target = contest.path("outside"), link = contest.path("c/t.grd");
        if (c.kind) make(contest, "c/t.grd", *c.kind);
        else ASSERT_EQ(c.symbolic ? symlink(target.c_str(), link.c_str()) : ::link(target.c_str(), link.c_str()), 0);
        const e2e::Result r = contest.run(e2e::program("chk_answer"), {"../tests", "t"}, "c");
        EXPECT_EQ(r.status, 0) << c.name;
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(link))) << c.name;  // else reading it could block
        EXPECT_EQ(contest.get("c/t.grd"), grd) << c.name;
        if (c.dangling) EXPECT_FALSE(contest.exists("outside")) << c.name;
        else EXPECT_EQ(contest.get("outside"), "keep these bytes") << c.name;
    }
}

// A directory in the grade file's place cannot be removed: the report with
// code 5, exit status 5, and nothing on disk changed.
TEST(HostileFiles, GradeFileThatCannotBeCreated) {
    e2e::Contest contest("t", 1, 1);
    contest.test(1, "", "1", "1");
    contest.put("c/t.grd/inside", "inside");
    const auto before = snapshot(contest);
    const e2e::Result r = contest.run(e2e::program("chk_answer"), {"../tests", "t"}, "c");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, report(5, "0x00000000"));
    EXPECT_EQ(snapshot(contest), before);
}

// A write of the grade file that fails part-way (the file size limit): the
// report with the I/O code of a failed write, its exit status, and no grade
// file, whole or in part, under any name.
TEST(HostileFiles, GradeFileWriteFailsPartWay) {
    e2e::Contest contest("t", 20, 3);
    for (int t = 1; t <= 20; ++t) contest.test(t, "", "7", "7");
    const e2e::Result whole = contest.check("chk_answer");
    ASSERT_EQ(whole.status, 0);
    ASSERT_GT(contest.grade_file()->size(), 600u);

    contest.file_size_limit = 512;
    auto before = snapshot(contest);
    before.erase("c/t.grd");
    const e2e::Result r = contest.check("chk_answer");
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out, report(101, "0x00000000"));
    EXPECT_EQ(snapshot(contest), before);
}

}  // namespace

#endif
