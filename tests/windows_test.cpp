// What only Windows has: files held open without sharing, device names, and
// the backslash in the test directory.
#ifdef _WIN32
#include <windows.h>
#undef TextOut  // a GDI function's name in windows.h

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e.h"
#include "iostatus.h"
#include "textin.h"
#include "textout.h"

namespace {

// Holds a file open for reading, as another process would, sharing it fully:
// only the checker's own opening without sharing can make its open fail.
class Held {
public:
    explicit Held(const std::string& path)
        : h_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(h_, INVALID_HANDLE_VALUE) << path;
    }
    ~Held() { CloseHandle(h_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    HANDLE h_;
};

// The file is held open elsewhere, or a directory stands in its place.
enum class Way { Held, Directory };

// Makes the file at rel unusable in the given way while the object lives.
class Unusable {
public:
    Unusable(const e2e::Sandbox& box, const std::string& rel, Way way) {
        if (way == Way::Directory) {
            box.remove(rel);
            box.make_dir(rel);
            box.put(rel + "/inside", "inside");
        } else {
            held_.emplace(box.path(rel));
        }
    }

private:
    std::optional<Held> held_;
};

TEST(Windows, UnusableFilesAreRefusedLikeMissingOnes) {
    const struct {
        const char* file;
        std::string out;
        std::string message;
        int32_t time;
    } cases[] = {
        {"c/answer.exe", "", "HIBA: nincs EXE \xE1llom\xE1ny!", -1},
        {"c/answer.st1", "Testlib error: Time file not found\r\n", "TEST ERROR: Time file not found", -1},
        {"c/answer.ki1", "", "HIBA: Nincs output \xE1llom\xE1ny", 100},
        {"tests/answer.be1", "Testlib error:Test input not found\r\n", "TEST ERROR: Test input not found", 100},
        {"tests/answer.ki1", "Testlib error:Test outpout not found\r\n", "TEST ERROR: Test output not found", 100},
    };
    for (Way way : {Way::Held, Way::Directory}) {
        for (const auto& c : cases) {
            e2e::Contest contest("answer", 1, 1);
            contest.test(1, "", "7", "7");
            e2e::Result r;
            {
                Unusable unusable(contest, c.file, way);
                r = contest.check("chk_answer");
            }
            const std::string what = c.file + std::string(way == Way::Held ? " held" : " a directory");
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_EQ(r.out, c.out) << what;
            EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{0, c.message}}, c.time)) << what;
        }
    }
}

TEST(Windows, UnusableContestDescriptionAndGradeFile) {
    for (Way way : {Way::Held, Way::Directory}) {
        const char* what = way == Way::Held ? "held" : "a directory";
        e2e::Contest contest("answer", 1, 1);
        contest.test(1, "", "7", "7");
        {
            Unusable unusable(contest, "tests/verseny.dat", way);
            const e2e::Result r = contest.check("chk_answer");
            EXPECT_EQ(r.status, 1) << what;
            EXPECT_EQ(r.out, "verseny.dat file does not exist\r\n") << what;
            EXPECT_FALSE(contest.grade_file()) << what;
        }
        e2e::Contest fresh("answer", 1, 1);
        fresh.test(1, "", "7", "7");
        fresh.put("c/answer.grd", "old");
        Unusable unusable(fresh, "c/answer.grd", way);
        const e2e::Result r = fresh.run(e2e::program("chk_answer"), {"../tests", "answer"}, "c");
        EXPECT_EQ(r.status, 5) << what;
        EXPECT_EQ(r.out, "Runtime error 5 at 0x00000000\r\n  0x00000000\r\n\r\n") << what;
        EXPECT_EQ(r.err, "") << what;  // a refusal, not a crash (Wine ends a crash with 5 too)
        if (way == Way::Held) {
            EXPECT_EQ(fresh.get("c/answer.grd"), "old");
        }
    }
}

// A link in the grade file's place is replaced, its target kept. A symbolic
// link needs a privilege or developer mode, and Wine makes none that shows as
// a reparse point: without one that case is skipped.
TEST(Windows, GradeFileNeverWrittenThroughALink) {
    for (bool symbolic : {false, true}) {
        e2e::Contest contest("answer", 1, 1);
        contest.test(1, "", "7", "7");
        contest.put("target", "keep");
        const std::string link = contest.path("c/answer.grd"), target = contest.path("target");
        if (symbolic) {
            if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
                GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES ||
                (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                GTEST_SKIP() << "no symbolic links here";
        } else {
            ASSERT_TRUE(CreateHardLinkA(link.c_str(), target.c_str(), nullptr));
        }
        const e2e::Result r = contest.run(e2e::program("chk_answer"), {"../tests", "answer"}, "c");
        EXPECT_EQ(r.status, 0) << symbolic;
        EXPECT_EQ(contest.get("target"), "keep") << symbolic;
        EXPECT_EQ(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << symbolic;
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{1, "HELYES"}})) << symbolic;
    }
}

// A read-only planted grade file goes like any other; a second name of the
// reference output or of a time file in the contestant's directory (a hard
// link) reads as a missing file.
TEST(Windows, PlantedGradeFileAndHardLinks) {
    e2e::Contest contest("answer", 1, 1);
    contest.test(1, "", "7", "7");
    contest.put("c/answer.grd", e2e::one_test_grd({{1, "HELYES"}}, 0));
    ASSERT_TRUE(SetFileAttributesA(contest.path("c/answer.grd").c_str(), FILE_ATTRIBUTE_READONLY));
    e2e::Result r = contest.run(e2e::program("chk_answer"), {"../tests", "answer"}, "c");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{1, "HELYES"}}));

    const struct {
        const char *file, *target;
        std::string out, message;
        int32_t time;
    } cases[] = {
        {"c/answer.ki1", "tests/answer.ki1", "", "HIBA: Nincs output \xE1llom\xE1ny", 100},
        {"c/answer.st1", "elsewhere", "Testlib error: Time file not found\r\n", "TEST ERROR: Time file not found", -1},
    };
    for (const auto& c : cases) {
        e2e::Contest linked("answer", 1, 1);
        linked.test(1, "", "7", "7");
        linked.put("elsewhere", e2e::time_file(5, 0));
        linked.remove(c.file);
        ASSERT_TRUE(CreateHardLinkA(linked.path(c.file).c_str(), linked.path(c.target).c_str(), nullptr));
        r = linked.check("chk_answer");
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.out, c.out) << c.file;
        EXPECT_EQ(linked.grade_file(), e2e::one_test_grd({{0, c.message}}, c.time)) << c.file;
    }
}

// Devices and a named pipe whose server never writes: refused, without a wait.
TEST(Windows, DevicesAndPipesAreRefused) {
    const std::string pipe = "\\\\.\\pipe\\kit-" + std::to_string(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    io_result();
    for (const std::string& name : {std::string("NUL"), std::string("CON"), pipe}) {
        TextIn in;
        in.open(name);
        EXPECT_EQ(io_result(), 5) << name;
    }
    TextOut out;
    out.create("NUL");
    EXPECT_EQ(io_result(), 5);
    CloseHandle(server);
}

// A task name that no file can bear ('?' is a wildcard): no program is found,
// and the grade file cannot be created, with code 3 as for a name too long.
TEST(Windows, TaskNameNoFileCanBear) {
    e2e::Sandbox box;
    box.put("tests/verseny.dat", e2e::crlf("1\na?b\n1.0\n1\n1\n1\n"));
    box.make_dir("c");
    const e2e::Result r = box.run(e2e::program("chk_answer"), {"../tests", "a?b"}, "c");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "Runtime error 3 at 0x00000000\r\n  0x00000000\r\n\r\n");
}

TEST(Windows, TestDirectoryWithBackslashes) {
    e2e::Contest contest("answer", 1, 1);
    contest.test(1, "", "7", "7");
    for (const std::string& dir : {std::string("..\\tests"), contest.root() + "\\tests"}) {
        contest.remove("c/answer.grd");
        const e2e::Result r = contest.run(e2e::program("chk_answer"), {dir, "answer"}, "c");
        EXPECT_EQ(r.status, 0) << dir;
        EXPECT_EQ(contest.grade_file(), e2e::one_test_grd({{1, "HELYES"}})) << dir;
    }
}

}  // namespace
#endif
