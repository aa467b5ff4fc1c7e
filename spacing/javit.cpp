// javit: corrects the spacing around punctuation marks and brackets in the
// first line of "Javit.be" and writes the result to "kimenet.ki", with no line
// end; then waits for Enter. Every file operation is checked: a failure ends
// the program with the run-time error report and its I/O code.
//
// A fuzz target compiles this file with -DJAVIT_NO_MAIN and declares
// std::string CORRECT(const std::string& line);
#include <cstdint>
#include <string>

#include "iostatus.h"
#include "platform.h"
#include "textin.h"
#include "textout.h"

namespace {

constexpr char SPACE = ' ';
constexpr char MARKER = '|';  // a space to be dropped; never written

bool drop_before(char c) {
    switch (c) {
    case ',': case '.': case '?': case '!': case ';': case ':':
    case ')': case ']': case '}': case ' ':
        return true;
    default:
        return false;
    }
}

bool opening(char c) { return c == '(' || c == '[' || c == '{'; }
bool closing(char c) { return c == ')' || c == ']' || c == '}'; }

bool punctuation(char c) {
    switch (c) {
    case '.': case ',': case ':': case '!': case '?': case ';':
        return true;
    default:
        return false;
    }
}

// c[I] with positions from 1; the positions before the first and after the
// last byte read as a byte that is not a space.
char at(const std::string& SZOVEG, int16_t I) {
    return I >= 1 && I <= static_cast<int16_t>(SZOVEG.size()) ? SZOVEG[I - 1] : '\0';
}

}  // namespace

// The marking pass: a space before one of , . ? ! ; : ) ] } or another space,
// and a space right after an opening bracket, become markers. Each step sees
// the markers placed before it.
void MARK(std::string& SZOVEG) {
    const int16_t L = static_cast<int16_t>(SZOVEG.size());
    for (int16_t I = 1; I <= L - 1; ++I) {
        if (SZOVEG[I - 1] == SPACE && drop_before(SZOVEG[I])) SZOVEG[I - 1] = MARKER;
        if (opening(SZOVEG[I - 1]) && SZOVEG[I] == SPACE) SZOVEG[I] = MARKER;
    }
}

// The writing pass over the marked line: markers are left out, an opening
// bracket gets a space before it and a closing bracket or punctuation mark a
// space after it, unless the marked line already has one there.
template <class Put>
void WRITEOUT(const std::string& SZOVEG, Put put) {
    const int16_t L = static_cast<int16_t>(SZOVEG.size());
    bool BEIR = false;
    for (int16_t I = 1; I <= L; ++I) {
        const char c = SZOVEG[I - 1];
        if (c == MARKER) continue;
        if (opening(c) && at(SZOVEG, I - 1) != SPACE) put(SPACE);
        if (closing(c) && at(SZOVEG, I + 1) != SPACE) BEIR = true;
        if (punctuation(c) && at(SZOVEG, I + 1) != SPACE) BEIR = true;
        put(c);
        if (BEIR) {
            put(SPACE);
            BEIR = false;
        }
    }
}

// The corrected form of a line; only its first 255 bytes count, as a line
// read never holds more.
std::string CORRECT(const std::string& line) {
    std::string SZOVEG = line.substr(0, MAX_TEXT);
    MARK(SZOVEG);
    std::string out;
    WRITEOUT(SZOVEG, [&out](char c) { out += c; });
    return out;
}

#ifndef JAVIT_NO_MAIN

namespace {
TextIn BE;
TextOut KI;
TextIn STDIN;
}  // namespace

int main() {
    platform::init();
    BE.open("Javit.be");
    fatal_check();
    std::string SZOVEG = read_text(BE);
    fatal_check();
    MARK(SZOVEG);
    KI.create("kimenet.ki");
    fatal_check();
    WRITEOUT(SZOVEG, [](char c) {
        KI.write(std::string(1, c));
        fatal_check();
    });
    BE.close();
    fatal_check();
    KI.close();
    fatal_check();
    // The wait for Enter; standard input already at its end does not wait.
    STDIN.attach(platform::stdin_handle());
    skip_line(STDIN);
    fatal_check();
    return 0;
}

#endif
