// The three text streams of the current test, each with the one kind of read
// its data takes, so that no checker has to decide it per read:
//
// - JudgeIn, the test input TINF and the reference output TOUTF: judge data.
//   Every read is a fatal read: a failure ends the run with the run-time
//   error report, its code being the exit status.
// - AnswerIn, the contestant output COUTF: every read is a guarded read,
//   followed by the status query; it answers whether it succeeded.
//
// All reads share the program-wide I/O status of the reading rules: a
// failure a guarded read leaves unqueried makes the next fatal read end the
// run with that code, and after a failed read the line skip of the same call
// does nothing, so the stream stands right after the invalid token.
#pragma once

#include <cstdint>
#include <string>

#include "iostatus.h"
#include "platform.h"
#include "textin.h"

// What both kinds share: the library opens and closes the streams.
class TestStream {
public:
    void open(const std::string& path, platform::Links links = platform::Links::FOLLOW) { f_.open(path, links); }
    void close() { f_.close(); }
    // The byte offset of the position: right after the last byte read.
    uint64_t offset() const { return f_.offset(); }
    // Byte by byte, for a checker that compares text as it comes: the next
    // byte without consuming it (-1 when none is left), and consuming it. A
    // failing read shows as the end of the data and leaves the I/O status set.
    int peek() { return f_.peek(); }
    void advance() { f_.advance(); }

protected:
    TextIn f_;
};

class JudgeIn : public TestStream {
public:
    // Inline: the tables of the test input are read number by number.
    int32_t read_int() {
        const int32_t v = ::read_int(f_);
        fatal_check();
        return v;
    }
    uint32_t read_unsigned() {
        const uint32_t v = ::read_unsigned(f_);
        fatal_check();
        return v;
    }
    void skip_line();
    // read_int, then a line skip, checked once as one step.
    int32_t read_int_line();
    bool at_eoln();
    // Ends the run with code 201: this test data is beyond the checker's
    // tables. The report's address is offset(), right after the last byte
    // read from this stream (so past the line end when the line was skipped).
    [[noreturn]] void beyond_tables();
};

class AnswerIn : public TestStream {
public:
    // false when the number cannot be read (v is then 0).
    bool read_int(int32_t& v);
    // read_int, then a line skip, with one status query.
    bool read_int_line(int32_t& v);
    // The end-of-file test; the stream failing here ends the run.
    bool at_eof();
};

extern JudgeIn TINF;   // test input
extern JudgeIn TOUTF;  // reference output
extern AnswerIn COUTF;  // contestant output
