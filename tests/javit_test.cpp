// javit: the first line of Javit.be, spacing corrected, into kimenet.ki.
#include <gtest/gtest.h>

#include <string>

#include "e2e.h"

namespace {

using namespace std::string_literals;

// One javit run, with its name attached to every failed expectation. Expected outputs carry no
// line end, since only the corrected first line is written.
struct Case {
    const char* name;
    std::string input;   // the whole of Javit.be
    std::string output;  // the whole of kimenet.ki
};

// Runs javit on the given Javit.be with the Enter it waits for (or with
// standard input already at its end) and returns kimenet.ki.
std::string run_javit(const Case& c, const std::string& stdin_bytes) {
    e2e::Sandbox box;
    box.put("Javit.be", c.input);
    // Runs javit with no arguments in the sandbox root, with stdin_bytes as its standard input.
    // The program must print nothing and leave Javit.be as it was.
    e2e::Result r = box.run(e2e::program("javit"), {}, ".", stdin_bytes);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(box.get("Javit.be"), c.input) << c.name;
    // Existence is checked on its own, so a missing kimenet.ki is named in the failure rather than
    // showing up only as a mismatch.
    EXPECT_TRUE(box.exists("kimenet.ki")) << c.name;
    return box.get("kimenet.ki");
}

void check_cases(const Case* begin, const Case* end, const std::string& stdin_bytes) {
    for (const Case* c = begin; c != end; ++c) EXPECT_EQ(run_javit(*c, stdin_bytes), c->output) << c->name;
}

// The expected outputs encode the rules. A space directly before a mark or a bracket is dropped,
// and each of , . ? ! and each closing bracket gets one space after it. An opening bracket gets
// one space before it, and runs of spaces shrink to one. So "f( x )" becomes "f (x) ".
TEST(Javit, CorrectionRules) {
    const Case cases[] = {
        {"spaces before punctuation", "Hello , world .", "Hello, world. "},
        {"a single space after a comma stays", "Hello, world.", "Hello, world. "},
        {"question and exclamation marks", "Mi ez ?Semmi !", "Mi ez? Semmi! "},
        {"a run shrinks to one space", "a   b", "a b"},
        {"a run at the start keeps its last space", "   abc", " abc"},
        {"a run at the end keeps its last space", "abc   ", "abc "},
        {"brackets of a call", "f( x )", "f (x) "},
        {"brackets between words", "a ( b ) c", "a (b) c"},
        {"brackets at both ends of the line", "(a)", " (a) "},
        {"an empty pair", "( )", " () "},
        {"of two spaces after a bracket one stays", "(  x", " ( x"},
        {"each mark gets its own space", "wow !!", "wow! ! "},
        {"a comma inside a number", "1,5", "1, 5"},
        {"bracketed words and a mark", "Nem( igaz )!", "Nem (igaz) ! "},
        {"comma then bracket gives two spaces", "a ,(b", "a,  (b"},
        {"a bar in the input is dropped", "A | B", "A  B"},
    };
    // A lone line feed is the Enter the program waits for.
    check_cases(std::begin(cases), std::end(cases), "\n");
}

TEST(Javit, EdgeCases) {
    // a254 and a255 probe the 255-byte limit on the line read. A mark or bracket as byte 255 still
    // gets its space, and nothing from byte 256 on reaches the output.
    const std::string a255(255, 'a'), a254(254, 'a');
    const Case cases[] = {
        {"a tab is no space", "a\t,b", "a\t, b"},
        {"a space before a tab is kept", "a \t.", "a \t. "},
        {"empty file", "", ""},
        {"empty first line", "\r\nHello , world .", ""},
        {"empty first line ended by LF", "\nabc", ""},
        {"only the first line", "a ,b\r\nc ,d\r\n", "a, b"},
        {"a lone CR ends the line", "x .\ry .", "x. "},
        {"300 letters keep the first 255", std::string(300, 'a'), a255},
        {"255 bytes ending in a closing bracket", a254 + ")", a254 + ") "},
        {"255 bytes ending in a punctuation mark", a254 + "?", a254 + "? "},
        {"the 256th byte is not looked at", a254 + ". b", a254 + ". "},
        {"a bar between letters", "a|b", "ab"},
        {"a bar is not a space for a bracket", "a|(b", "a (b"},
        {"a bar is not one of the marks", "a |.", "a . "},
        // A dropped space still counts as a byte that is not a space.
        {"a mark before a run of spaces", "Ok,   next", "Ok,  next"},
        {"a bracket before a run of spaces", "(a)  b", " (a)  b"},
        {"a bracket after a dropped space", "( (b", " ( (b"},
        {"bytes above 127 pass unchanged", "\xA0rv\xEDzt\xFBr\x8B ,\xFF\x80", "\xA0rv\xEDzt\xFBr\x8B, \xFF\x80"},
        {"a NUL byte and the end mark pass unchanged", "a\0b\x1A ."s, "a\0b\x1A. "s},
        {"the longest output: 255 opening brackets", std::string(255, '('), [] {
             // Each of the 255 opening brackets gains a space before it, giving 510 bytes.
             std::string s;
             for (int i = 0; i < 255; ++i) s += " (";
             return s;
         }()},
        {"255 full stops", std::string(255, '.'), [] {
             // Each full stop gains a space after it, so 255 times ". " is also 510 bytes.
             std::string s;
             for (int i = 0; i < 255; ++i) s += ". ";
             return s;
         }()},
        {"only spaces", std::string(255, ' '), " "},
    };
    // Standard input already at its end ends the wait without error.
    check_cases(std::begin(cases), std::end(cases), "");
}

// The old file is longer than the new output, so an exact "x" shows the file is cut to length and
// not merely overwritten from its start.
TEST(Javit, ExistingOutputIsEmptiedFirst) {
    e2e::Sandbox box;
    box.put("Javit.be", "x\r\n");
    box.put("kimenet.ki", "an older and much longer output\r\n");
    e2e::Result r = box.run(e2e::program("javit"), {}, ".", "\r\nmore lines\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(box.get("kimenet.ki"), "x");
}

TEST(Javit, MissingInputEndsTheRunWithoutOutputOrWait) {
    // The run is made both without and with an older kimenet.ki. A missing input must neither
    // create the output nor alter it.
    for (bool old_output : {false, true}) {
        e2e::Sandbox box;
        if (old_output) box.put("kimenet.ki", "keep me");
        // Input left on standard input: the program must end without reading it.
        e2e::Result r = box.run(e2e::program("javit"), {}, ".", "never read\n");
        EXPECT_EQ(r.status, 2);
        // Only the prefix is compared because the address after 0x is not fixed here. rfind from
        // position 0 returns 0 only on a prefix match.
        EXPECT_EQ(r.out.rfind("Runtime error 2 at 0x", 0), 0u) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - 4), "\r\n\r\n") << r.out;
        if (old_output) EXPECT_EQ(box.get("kimenet.ki"), "keep me");
        else EXPECT_FALSE(box.exists("kimenet.ki"));
    }
}

// Each block builds its own sandbox, so the two directories never meet. Both runs end with runtime
// error 5 and exit status 5.
TEST(Javit, FilesThatCannotBeOpened) {
    {   // a directory in place of the input: refused, nothing created
        e2e::Sandbox box;
        box.make_dir("Javit.be");
        e2e::Result r = box.run(e2e::program("javit"), {}, ".", "\n");
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out.rfind("Runtime error 5 at 0x", 0), 0u) << r.out;
        EXPECT_FALSE(box.exists("kimenet.ki"));
    }
    {   // a directory in place of the output: the run ends at its creation
        e2e::Sandbox box;
        box.put("Javit.be", "a ,b");
        box.make_dir("kimenet.ki");
        e2e::Result r = box.run(e2e::program("javit"), {}, ".", "\n");
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out.rfind("Runtime error 5 at 0x", 0), 0u) << r.out;
        // The input is left as it was even though the run failed.
        EXPECT_EQ(box.get("Javit.be"), "a ,b");
    }
}

}  // namespace
