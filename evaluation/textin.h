// Text input streams and the reading operations every program shares.
//
// A stream reads its file through a fixed buffer, so memory stays bounded
// whatever the size of the file. Every operation reports failures through the
// program-wide I/O status (iostatus.h) and does nothing while one is pending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "filestream.h"
#include "table_limits.h"
#include "platform.h"

constexpr unsigned char END_MARK = 0x1A;

class TextIn : public FileStream {
public:
    // Opens a file for reading; a stream still open is closed first.
    void open(const std::string& path, platform::Links links = platform::Links::FOLLOW);
    // Reads from a handle the program did not open (standard input); close
    // then leaves the handle itself open.
    void attach(platform::Handle h);

    // Next byte without consuming it, or -1 when no byte is left.
    int peek() { return pos_ < len_ || refill() ? buf_[pos_] : -1; }
    void advance() { ++pos_; }
    // The offset of the position: right after the last byte read.
    uint64_t offset() const { return base_ + pos_; }

private:
    // The reading rules' scanning loops work on the buffer directly.
    friend struct TextScan;
    const unsigned char* data() const { return buf_; }
    size_t pos() const { return pos_; }
    size_t len() const { return len_; }
    void set_pos(size_t p) { pos_ = p; }
    // Makes sure a byte is buffered; false when no byte is left.
    bool more() { return pos_ < len_ || refill(); }
    bool refill();
    uint64_t position() const override { return offset(); }

    static constexpr size_t BUF_SIZE = 1 << 16;
    bool ended_ = false;
    size_t pos_ = 0;
    size_t len_ = 0;
    uint64_t base_ = 0;
    unsigned char buf_[BUF_SIZE];
};

// The reading operations; a read made while a failure is pending yields 0
// (0.0, the empty text, true for the tests) and consumes nothing.
int32_t read_int(TextIn& f);
uint32_t read_unsigned(TextIn& f);
double read_real(TextIn& f);
std::string read_text(TextIn& f);
void skip_line(TextIn& f);
bool at_eoln(TextIn& f);
bool at_eof(TextIn& f);

// Keeps the low 16 or 8 bits of a number read, as narrower tables store it.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(v); }
inline uint8_t low8(uint32_t v) { return static_cast<uint8_t>(v); }

// Joins texts and keeps the first 255 bytes, as every text of the kit does.
std::string cut255(std::string s);
