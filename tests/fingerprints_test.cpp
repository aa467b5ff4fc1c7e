// The fingerprints of files and their store: each file read once per call
// of contest and again only when its identity changed; a store that is
// damaged is ignored; a program changed with its size and modification time
// kept is still seen as changed by the next grade.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e.h"
#include "fingerprint_pass.h"
#include "fingerprints.h"

namespace {

using contest::FingerprintCall;
using contest::file_fingerprint;

TEST(FingerprintStore, KeepsLastingEntriesAndRefusesAnyDamage) {
    contest::KnownFiles files;
    files["/a/b"] = {{1, 2, 3, 4, 5}, {6, 7}, true};
    files[std::string("new\nline\0byte", 13)] = {{8, 9, 10, 11, 12}, {13, 14}, true};
    files["/fresh"] = {{1, 1, 1, 1, 1}, {1, 1}, false};
    const std::string bytes = contest::encode_known(files);
    const contest::KnownFiles back = contest::decode_known(bytes);
    ASSERT_EQ(back.size(), 2u);
    for (const auto& [path, k] : back) {
        EXPECT_EQ(k.id, files[path].id) << path;
        EXPECT_EQ(k.digest, files[path].digest) << path;
    }
    for (size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_TRUE(contest::decode_known(bytes.substr(0, n)).empty()) << "cut at " << n;
        std::string flipped = bytes;
        flipped[n] ^= 0x10;
        EXPECT_TRUE(contest::decode_known(flipped).empty()) << "byte " << n;
    }
}

// Within a pass (and a pass made in it) a file is looked at once; after it,
// and in another thread meanwhile, a change is seen.
TEST(Fingerprints, APassLooksAtEachFileOnce) {
    e2e::Sandbox s;
    s.put("a", "alpha");
    const std::string path = s.path("a"), before = file_fingerprint(path);
    std::string other_thread;
    {
        const contest::FingerprintPass pass;
        EXPECT_EQ(contest::pass_fingerprint(path), before);
        s.put("a", "changed");
        {
            const contest::FingerprintPass inner;
            EXPECT_EQ(contest::pass_fingerprint(path), before);
        }
        EXPECT_EQ(contest::pass_fingerprint(path), before);
        std::thread([&] { other_thread = contest::pass_fingerprint(path); }).join();
    }
    EXPECT_NE(other_thread, before);
    EXPECT_EQ(contest::pass_fingerprint(path), other_thread);
}

// A file read for its bytes has the fingerprint that looking at it gives.
TEST(Fingerprints, AFileReadOnceHasTheFingerprintOfALook) {
    e2e::Sandbox s;
    s.put("small", "0123456789");
    s.put("large", std::string(200000, 'x'));
    ASSERT_EQ(mkfifo(s.path("fifo").c_str(), 0644), 0);
    for (const char* name : {"small", "large", "none", "fifo"}) {
        const contest::FingerprintedFile f = contest::read_fingerprinted(s.path(name), 10);
        EXPECT_EQ(f.fingerprint, file_fingerprint(s.path(name))) << name;
        EXPECT_EQ(f.bytes.has_value(), std::string(name) == "small") << name;
        EXPECT_EQ(f.problem.empty(), std::string(name) == "small" || std::string(name) == "none") << name;
    }
    EXPECT_EQ(contest::read_fingerprinted(s.path("small"), 10).bytes, "0123456789");
    EXPECT_NE(contest::read_fingerprinted(s.path("large"), 10).problem.find("larger than 10 bytes"), std::string::npos);
}

TEST(Fingerprints, EachFileIsReadOncePerCallUntilItChanges) {
    e2e::Sandbox s;
    s.put("a", "alpha");
    s.put("b", "beta");
    ASSERT_EQ(mkfifo(s.path("fifo").c_str(), 0644), 0);
    const std::string a = file_fingerprint(s.path("a"));
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, file_fingerprint(s.path("b")));
    EXPECT_EQ(file_fingerprint(s.path("none")), "(absent)");
    EXPECT_EQ(file_fingerprint(s.path("fifo")), "(not a regular file)");  // never opened: no wait
    {
        const FingerprintCall call(s.path("store"));
        const uint64_t before = FingerprintCall::files_read();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(file_fingerprint(s.path("a")), a);
            file_fingerprint(s.path("b"));
        }
        EXPECT_EQ(FingerprintCall::files_read() - before, 2u);
        s.put("a", "alpha, longer");
        EXPECT_NE(file_fingerprint(s.path("a")), a);
        EXPECT_EQ(FingerprintCall::files_read() - before, 3u);
    }
    // Files changed just now are not trusted by the next call.
    const FingerprintCall call(s.path("store"));
    const uint64_t before = FingerprintCall::files_read();
    file_fingerprint(s.path("b"));
    EXPECT_EQ(FingerprintCall::files_read() - before, 1u);
}

// A grade trusts what the store says of a file only while the file's change
// time is what it was: a program rewritten with its size and modification
// time kept is graded again; a damaged store costs only reading.
TEST(Fingerprints, AProgramChangedUnderItsOldTimesIsGradedAgain) {
    e2e::Sandbox k;
    k.put("k/tests/verseny.dat", e2e::crlf("1\nanswer\n1.0\n1\n1\n1\n"));
    k.put("k/tests/answer.be1", "42\n");
    k.put("k/tests/answer.ki1", "42\n");
    k.put("k/contest.toml", "[tasks.answer]\nchecker = \"chk_answer\"\n");
    for (const char* who : {"ann", "bob"}) {
        k.put(std::string("k/contestants/") + who + "/answer.exe", "#!/bin/sh\ncat\n");
        chmod(k.path(std::string("k/contestants/") + who + "/answer.exe").c_str(), 0755);
    }
    const auto grade = [&] { return k.run(e2e::program("contest"), {"grade", k.path("k")}); };
    ASSERT_EQ(grade().status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // every file settled
    EXPECT_EQ(grade().out.rfind("0 of 2 units to grade", 0), 0u);
    ASSERT_TRUE(k.exists("k/.contest/fingerprints"));
    EXPECT_EQ(grade().out.rfind("0 of 2 units to grade", 0), 0u);

    const std::string program = k.path("k/contestants/bob/answer.exe");
    struct stat before;
    ASSERT_EQ(stat(program.c_str(), &before), 0);
    const int fd = open(program.c_str(), O_WRONLY);
    ASSERT_EQ(pwrite(fd, "#!/bin/sh\necho", 14, 0), 14);  // "cat" becomes "echo" of the same length
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
    e2e::Result r = grade();
    EXPECT_EQ(r.out.rfind("1 of 2 units to grade", 0), 0u) << r.out << r.err;

    k.put("k/.contest/fingerprints", "contest fingerprints 1\nnot a store");
    r = grade();
    EXPECT_EQ(r.out.rfind("0 of 2 units to grade", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace

#endif
