// Sources handed in, compiled in the sandbox: kitrun's tool mode on its own,
// then contest grade on each shipped language (right, wrong, compile error),
// a rerun that compiles nothing, and hostile sources, each a compile error or
// a unit's problem, never a hang or a host file read.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_log.h"
#include "e2e.h"
#include "tool_run.h"

namespace {

// The program paths are worked out once, when the test binary starts, and are shared by every test
// below.
const std::string CONTEST = e2e::program("contest");
const std::string KITRUN = e2e::program("kitrun");
// Each test its own slot: ctest runs tests side by side, and a slot in use is refused.
constexpr int TOOL_SLOT = 55, LIMITED_TOOL_SLOT = 59;

// ---- kitrun --tool ----------------------------------------------------------

TEST(KitrunTool, RunsAHandedInToolAndTakesOutOnlyRegularFiles) {
    // Every file below is put, read and removed through s, relative to its own directory.
    e2e::Sandbox s;
    // The tool: reads its input, tries to change the file handed in, leaves a
    // result, a link to a host file under a result's name, and feedback.
    s.put("tool.sh",
          "#!/bin/sh\nread line\necho \"$line$1\" > result.txt\n(echo changed >> given.txt) 2>/dev/null\n"
          "ln -s /etc/passwd secret.txt\necho verdict > feedback/judge.txt\necho said\necho warned >&2\nexit 3\n");
    // given.txt is handed in with --in but has no --out, so the tool's append must never reach
    // this copy; the check after the run proves it.
    s.put("given.txt", "given\n");
    // in.txt becomes the tool's standard input, so "read line" gets "input" and result.txt holds
    // "input" followed by the argument "-arg", that is "input-arg".
    s.put("in.txt", "input\n");
    s.make_dir("fb");
    // The same run is made inside and outside the sandbox, and every expectation must hold in
    // both; only t.sandbox differs.
    for (const bool sandbox : {true, false}) {
        std::vector<std::string> args{"--tool", "--record", s.path("rec.json"), "--slot", std::to_string(TOOL_SLOT),
                                      "--stdin", s.path("in.txt"), "--in", "tool.sh=" + s.path("tool.sh"),
                                      "--in", "given.txt=" + s.path("given.txt"), "--out", "result.txt=" + s.path("result.txt"),
                                      "--out", "secret.txt=" + s.path("secret.txt"), "--feedback", s.path("fb"),
                                      "--", "tool.sh", "-arg"};
        // --no-sandbox goes right after --tool, at index 1, ahead of the other options.
        if (!sandbox) args.insert(args.begin() + 1, "--no-sandbox");
        const e2e::Result r = s.run(KITRUN, args);
        // Status 0 says kitrun itself did its work; the tool's own exit 3 shows only in the
        // record.
        ASSERT_EQ(r.status, 0) << r.err;
        const kit::ToolResult t = kit::parse_tool_result(s.get("rec.json"));
        // A tool that exits non-zero is recorded as a runtime error, with its exit status kept
        // beside the code.
        EXPECT_EQ(t.code, outcome::RUNTIME_ERROR);
        EXPECT_EQ(t.exit_status, 3);
        EXPECT_EQ(t.stdout_head, "said\n");
        EXPECT_EQ(t.stderr_head, "warned\n");
        // secret.txt is a link to a host file, so it is not taken but listed as missing, and
        // nothing is written at its host path.
        EXPECT_EQ(t.taken, std::vector<std::string>{"result.txt"});
        EXPECT_EQ(t.missing, std::vector<std::string>{"secret.txt"}) << "a link is never followed out";
        EXPECT_FALSE(s.exists("secret.txt"));
        EXPECT_EQ(s.get("result.txt"), "input-arg\n");
        EXPECT_EQ(s.get("fb/judge.txt"), "verdict\n");
        EXPECT_EQ(s.get("given.txt"), "given\n");
        EXPECT_EQ(t.sandbox, sandbox);
        // The first pass's result is removed so that the second pass must write result.txt anew
        // for the check on its contents to mean anything.
        s.remove("result.txt");
    }
}

// With --cpu-ms 300 the endless loop is stopped as a time limit, yet kitrun still exits 0 and
// writes its record.
TEST(KitrunTool, StopsAToolAtItsLimitAndRefusesBadCommandLines) {
    e2e::Sandbox s;
    s.put("spin.sh", "#!/bin/sh\nwhile :; do :; done\n");
    e2e::Result r = s.run(KITRUN, {"--tool", "--record", s.path("rec.json"), "--cpu-ms", "300", "--slot",
                                   std::to_string(LIMITED_TOOL_SLOT), "--in", "spin.sh=" + s.path("spin.sh"), "--", "spin.sh"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(kit::parse_tool_result(s.get("rec.json")).code, outcome::TIME_LIMIT);
    // Every malformed command line must make kitrun exit with status 2 before it writes any
    // record.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--", "sh"},                                           // neither a path nor a file handed in
             {"--in", "../x=" + s.path("spin.sh"), "--", "/bin/sh"},  // not a plain name
             {"--in", "a=" + s.path("none"), "--", "/bin/sh"},        // no such file
             {"--"}}) {
        // A record name not used before, so an old rec.json cannot make the missing-record check
        // pass.
        std::vector<std::string> args{"--tool", "--record", s.path("bad.json")};
        args.insert(args.end(), bad.begin(), bad.end());
        r = s.run(KITRUN, args);
        EXPECT_EQ(r.status, 2) << bad.front() << ": " << r.err;
        EXPECT_FALSE(s.exists("bad.json"));
    }
}

// ---- contest grade on sources ------------------------------------------------

// Task "answer": two tests whose answer is their input (42, 7).
class Sources : public e2e::Sandbox {
public:
    // extra is placed ahead of the task's section, so a caller can add sections such as [compile]
    // to the same contest.toml.
    explicit Sources(const std::string& extra = "") {
        // The contest data has CRLF line ends and describes the single task answer with its two
        // tests.
        put("k/tests/verseny.dat", e2e::crlf("1\nanswer\n1.0\n2\n1\n1 1\n"));
        // Each test's input and reference output are the same number, so a program that prints
        // back what it reads is right.
        put("k/tests/answer.be1", "42\n");
        put("k/tests/answer.ki1", "42\n");
        put("k/tests/answer.be2", "7\n");
        put("k/tests/answer.ki2", "7\n");
        put("k/contest.toml", extra + "[tasks.answer]\nchecker = \"chk_answer\"\n");
    }
    // "-j 2" grades two units at a time; every call grades the same directory k.
    e2e::Result grade() const { return run(CONTEST, {"grade", "-j", "2", path("k")}); }
    // A unit's record lives at .contest/units/<contestant>/answer.unit, and the tests read its
    // state and messages from there.
    std::string unit(const std::string& who) const { return get("k/.contest/units/" + who + "/answer.unit"); }
};

// Each right program reads one number and prints it back, which passes both tests.
const char CPP_RIGHT[] = "#include <iostream>\nint main() { long long x; std::cin >> x; std::cout << x << '\\n'; }\n";
const char C_RIGHT[] = "#include <stdio.h>\nint main(void) { long long x; scanf(\"%lld\", &x); printf(\"%lld\\n\", x); return 0; }\n";
const char PY_RIGHT[] = "print(int(input()))\n";

TEST(ContestSources, EachShippedLanguageIsCompiledGradedAndNotCompiledAgain) {
    Sources k;
    struct Case {
        const char *who, *file, *source, *line;
    };
    const Case cases[] = {
        {"cpp_right", "answer.cpp", CPP_RIGHT, "cpp_right/answer: graded"},
        {"cpp_wrong", "answer.cpp", "#include <cstdio>\nint main() { std::puts(\"1\"); }\n", "cpp_wrong/answer: graded"},
        {"cpp_error", "answer.cpp", "int main() { return undeclared; }\n", "cpp_error/answer: compile error"},
        {"c_right", "answer.c", C_RIGHT, "c_right/answer: graded"},
        {"c_wrong", "answer.c", "#include <stdio.h>\nint main(void) { puts(\"1\"); return 0; }\n", "c_wrong/answer: graded"},
        {"c_error", "answer.c", "int main(void) { return undeclared; }\n", "c_error/answer: compile error"},
        {"py_right", "answer.py", PY_RIGHT, "py_right/answer: graded"},
        {"py_wrong", "answer.py", "print(1)\n", "py_wrong/answer: graded"},
        {"py_error", "answer.py", "print(1\n", "py_error/answer: compile error"},
    };
    // The extension of each source chooses the language it is compiled with.
    for (const Case& c : cases) k.put(std::string("k/contestants/") + c.who + "/" + c.file, c.source);
    const e2e::Result r = k.grade();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const Case& c : cases) EXPECT_NE(r.out.find(c.line), std::string::npos) << c.line << "\n" << r.out;
    const std::string ranking = k.get("k/results/ranking.csv");
    // A right program's row reads 2,2,2 after its name, a wrong one 0,0,2, and a compile error
    // puts the compile-error label in place of the first number.
    for (const char* who : {"cpp_right", "c_right", "py_right"})
        EXPECT_NE(ranking.find(std::string("\"") + who + "\",2,2,2"), std::string::npos) << who << "\n" << ranking;
    for (const char* who : {"cpp_wrong", "c_wrong", "py_wrong"})
        EXPECT_NE(ranking.find(std::string("\"") + who + "\",0,0,2"), std::string::npos) << who << "\n" << ranking;
    for (const char* who : {"cpp_error", "c_error", "py_error"})
        EXPECT_NE(ranking.find(std::string("\"") + who + "\",\"fordítási hiba\",0,2"), std::string::npos) << who << "\n" << ranking;
    // The compiler's first lines, without the working directory's path.
    EXPECT_NE(k.unit("cpp_error").find("answer.cpp:1:21: error:"), std::string::npos) << k.unit("cpp_error");
    EXPECT_EQ(k.unit("cpp_error").find("/box"), std::string::npos);
    EXPECT_NE(k.get("k/results/results.json").find("SyntaxError"), std::string::npos);
    // The Python source, too, leaves an answer.exe beside it once it compiles.
    EXPECT_TRUE(k.exists("k/contestants/py_right/answer.exe"));

    // Nothing changed: nothing is compiled or run again; a changed source is.
    e2e::Result again = k.grade();
    // With no source changed, none of the 9 units is compiled or run on the second grade.
    EXPECT_NE(again.out.find("0 of 9 units to grade"), std::string::npos) << again.out;
    // Only cpp_error's source changes, and it becomes right, so exactly 1 of the 9 units is graded
    // again.
    k.put("k/contestants/cpp_error/answer.cpp", CPP_RIGHT);
    again = k.grade();
    EXPECT_NE(again.out.find("1 of 9 units to grade"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("cpp_error/answer: graded"), std::string::npos) << again.out;
    // Once the unit compiles, its record keeps no compile_log from the failed attempt.
    EXPECT_EQ(k.unit("cpp_error").find("compile_log"), std::string::npos) << "the old messages go";
}

TEST(ContestSources, HostileSourcesAreCompileErrorsOrProblemsOfTheirUnit) {
    // The compile limits (3 s of CPU, 10 s of wall time, 512 MiB) let the macro bomb and the huge
    // array end as compile errors within the test.
    Sources k("[compile]\ncpu_ms = 3000\nwall_ms = 10000\nmemory_mib = 512\n");
    // Files of the host a source may name: another contestant's source, by its absolute path.
    k.put("k/contestants/victim/answer.cpp", CPP_RIGHT);
    struct Case {
        const char* who;
        // A null source means the contestant's file is made by hand after the loop, as a link, a
        // FIFO or a file of another language.
        const char* source;       // nullptr: made below
        const char* state;        // the unit's state
        const char* said;         // in the unit's record
    };
    // Each A<i> expands to two copies of A<i-1>, so A1 gives 2 values and A32 gives 2^32, far more
    // than the compile limits allow.
    const std::string bomb = [] {
        std::string b = "#define A0 1,\n";
        for (int i = 1; i <= 32; ++i) b += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
        return b + "int x[] = { A32 };\nint main() { return x[0]; }\n";
    }();
    // The include names the victim's file by its absolute host path; inside the sandbox that path
    // does not exist, so the record says "No such file".
    const std::string other = "#include \"" + k.path("k/contestants/victim/answer.cpp") + "\"\n";
    const Case cases[] = {
        {"zero", "#include \"/dev/zero\"\nint main() {}\n", "compile error", "compile error"},
        {"random", "#include \"/dev/random\"\nint main() {}\n", "compile error", "compile error"},
        {"host_file", "#include \"/etc/shadow\"\nint main() {}\n", "compile error", "No such file"},
        {"other_contestant", other.c_str(), "compile error", "No such file"},
        {"bomb", bomb.c_str(), "compile error", "limit"},
        {"huge_array", "char a[1 << 28] = {1};\nint main() { return a[0]; }\n", "compile error", "compile error"},
        {"empty", "", "compile error", "compile error"},
        {"link", nullptr, "compile error", "not a regular file"},
        {"fifo", nullptr, "compile error", "not a regular file"},
        {"unknown", nullptr, "no program", "answer.rs: no language of the contest compiles it"},
        {"both", CPP_RIGHT, "graded", "answer.exe handed in beside answer.cpp is not run"},
    };
    // Only cases with a source text are written as answer.cpp here.
    for (const Case& c : cases)
        if (c.source) k.put(std::string("k/contestants/") + c.who + "/answer.cpp", c.source);
    k.make_dir("k/contestants/link");
    // The link points at the victim's source; it must be refused as not a regular file instead of
    // being compiled.
    ASSERT_EQ(symlink(k.path("k/contestants/victim/answer.cpp").c_str(), k.path("k/contestants/link/answer.cpp").c_str()), 0);
    k.make_dir("k/contestants/fifo");
    // Opening a FIFO would block the reader, so it must be refused before any open.
    ASSERT_EQ(mkfifo(k.path("k/contestants/fifo/answer.cpp").c_str(), 0644), 0);
    // The .rs extension belongs to no language of this contest, so the unit ends with no program
    // at all.
    k.put("k/contestants/unknown/answer.rs", "fn main() {}\n");
    // The handed-in exe would print 0 and score nothing; the 2,2,2 row checked at the end shows
    // the source was compiled and graded instead.
    k.put("k/contestants/both/answer.exe", "#!/bin/sh\necho 0\n");
    chmod(k.path("k/contestants/both/answer.exe").c_str(), 0755);

    const e2e::Result r = k.grade();
    EXPECT_NE(r.out.find("victim/answer: graded"), std::string::npos) << r.out << r.err;
    for (const Case& c : cases) {
        const std::string rec = k.unit(c.who);
        // The state is matched as the literal JSON text "state": "<state>" in the record.
        EXPECT_NE(rec.find(std::string("\"state\": \"") + c.state + "\""), std::string::npos) << c.who << ": " << rec;
        EXPECT_NE(rec.find(c.said), std::string::npos) << c.who << ": " << rec;
        EXPECT_EQ(rec.find("std::cout"), std::string::npos) << c.who << " read another contestant's source: " << rec;
    }
    EXPECT_NE(k.get("k/results/ranking.csv").find("\"both\",2,2,2"), std::string::npos) << "the source is graded, not the exe";
}

// ---- the compiler's messages -------------------------------------------------

// No path of the grading machine reaches the contestant: the working
// directory goes, any other absolute path keeps its last name.
TEST(CompileLog, KeepsNoPathOfTheMachine) {
    // Each case gives the working directory, the compiler's text and what compile_log must turn it
    // into.
    const struct {
        const char *work, *said, *shown;
    } cases[] = {
        {"/box", "/box/answer.cpp:2:45: error: no\n", "answer.cpp:2:45: error: no\n"},
        {"/box", "In file included from /usr/include/c++/12/vector:64,\n                 from /box/answer.cpp:1:\n",
         "In file included from vector:64,\n                 from answer.cpp:1:\n"},
        {"/box", "/usr/include/c++/12/bits/stl_vector.h:1276:7: note: candidate\n", "stl_vector.h:1276:7: note: candidate\n"},
        {"/tmp/kitrun.Ab1/work", "/tmp/kitrun.Ab1/work/answer.c:1:1: error\n", "answer.c:1:1: error\n"},
        {"/box", "/usr/bin/ld: /usr/lib/gcc/x86_64-linux-gnu/12/../../../x86_64-linux-gnu/crt1.o: in function `_start':\n",
         "ld: crt1.o: in function `_start':\n"},
        {"/box", "  File \"/usr/lib/python3.11/py_compile.py\", line 144\n", "  File \"py_compile.py\", line 144\n"},
        {"/box", "note: \xE2\x80\x98/opt/k\xC3\xB6z/x.h\xE2\x80\x99 here\n", "note: \xE2\x80\x98x.h\xE2\x80\x99 here\n"},
        {"/box", "libc.a(/build/glibc/x.o): (/usr/include) [/a/b]\n", "libc.a(x.o): (include) [b]\n"},
        // Code quoted from a source, and relative paths, stay as they are.
        {"/box", "    2 |   return a /b / 2; // c/d /* e */\n", "    2 |   return a /b / 2; // c/d /* e */\n"},
        {"/box", "sub/dir/x.h:1:1: error\n", "sub/dir/x.h:1:1: error\n"},
    };
    // Only work_dir and stderr_head of the result are set, so compile_log is judged on these two
    // fields alone.
    for (const auto& c : cases) {
        kit::ToolResult r;
        r.work_dir = c.work;
        r.stderr_head = c.said;
        EXPECT_EQ(contest::compile_log(r), c.shown) << c.said;
    }
}

// The compiler's notes that point into the system's headers, from a real compile.
TEST(ContestSources, ACompileErrorNamesNoSystemHeadersPath) {
    Sources k;
    k.put("k/contestants/ann/answer.cpp", "#include <vector>\nint main() { std::vector<int> v; v.push_back(\"x\", 1); }\n");
    const e2e::Result r = k.grade();
    ASSERT_NE(r.out.find("ann/answer: compile error"), std::string::npos) << r.out << r.err;
    const std::string rec = k.unit("ann");
    EXPECT_NE(rec.find("answer.cpp:2:45: error:"), std::string::npos) << rec;
    EXPECT_NE(rec.find("stl_vector.h:"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("/usr/"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("/box"), std::string::npos) << rec;
}

// contest check names each program of a language in use that cannot be
// run, with its line and key and what uses it; a language nobody uses is let be.
TEST(ContestSources, CheckNamesACompilerThatCannotBeRun) {
    Sources k;
    // Written without any execute bit, so check reports this compiler as not executable.
    k.put("bin/plain", "#!/bin/sh\n");  // mode 0644
    // A directory named as the pascal compiler; no contestant uses pascal, so it must not be
    // reported.
    k.make_dir("bin/dir");
    k.put("k/contest.toml", "[languages.rust]\nsource = \"{task}.rs\"\ncompile = [\"/nonexistent/rustc\", \"{source}\"]\n"
                            "[languages.go]\nsource = \"{task}.go\"\ncompile = [\"" + k.path("bin/plain") + "\", \"{source}\"]\n"
                            "[languages.pascal]\nsource = \"{task}.pas\"\ncompile = [\"" + k.path("bin/dir") + "\", \"{source}\"]\n"
                            "[languages.lua]\nsource = \"{task}.lua\"\ncompile = [\"/bin/true\"]\n"
                            "run = [\"/nonexistent/lua\"]\n"
                            "[tasks.answer]\nchecker = \"chk_answer\"\nmodel = \"answer.rs\"\n");
    // The model solution answer.rs is what puts the rust compiler in use.
    k.put("k/answer.rs", "fn main() {}\n");
    // Four go users: the message names three of them and adds "and 1 more".
    for (const char* who : {"ann", "bob", "cyd", "dan"}) k.put(std::string("k/contestants/") + who + "/answer.go", "package main\n");
    k.put("k/contestants/eve/answer.lua", "print(1)\n");
    // dan's answer.go is chosen over answer.lua, so the lua run message names only eve.
    k.put("k/contestants/dan/answer.lua", "print(1)\n");  // not compiled: go comes first
    const e2e::Result r = k.run(CONTEST, {"check", k.path("k")});
    // Status 1 means check found problems in the contest data.
    EXPECT_EQ(r.status, 1);
    for (const std::string& line :
         {std::string("contest.toml: line 3: languages.rust.compile: /nonexistent/rustc: no such file; it compiles the model "
                      "solution of task answer\n"),
          "contest.toml: line 6: languages.go.compile: " + k.path("bin/plain") +
              ": not executable by every user (the sandbox runs it as an unprivileged one); it compiles ann/answer, "
              "bob/answer, cyd/answer and 1 more\n",
          std::string("contest.toml: line 13: languages.lua.run: /nonexistent/lua: no such file; it runs eve/answer\n")})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(r.out.find("pascal"), std::string::npos) << r.out;
    // cpp, a shipped language whose sources no one hands in here, must not be mentioned either.
    EXPECT_EQ(r.out.find("languages.cpp"), std::string::npos) << r.out;
}

}  // namespace
#endif
