// The part of a stream that one comparison reads: the whole output, or one
// line of it when each criterion row is one line. Read byte by byte, so that
// nothing of the data is held but what a message shows.
#pragma once

#include "checker.h"

namespace compare {

enum class Span {
    WHOLE,      // up to the end of the data
    LINE,       // one line, up to its line end (LF, CR LF or a lone CR), without it
    BYTE_LINE,  // one line of bytes, up to and including its LF
};

// Consumes one line end (CR LF is one) if the next byte begins one.
template <class Stream>
void take_line_end(Stream& s) {
    if (s.peek() == '\r') s.advance();
    if (s.peek() == '\n') s.advance();
}

class Region {
public:
    Region(TestStream& s, Span span) : s_(s), span_(span) {}

    // The next byte without consuming it; -1 at the end of the region.
    int peek() {
        if (done_) return -1;
        const int c = s_.peek();
        return span_ == Span::LINE && (c == '\r' || c == '\n') ? -1 : c;
    }
    // Consumes the byte that peek() gave (not -1).
    void advance() {
        if (span_ == Span::BYTE_LINE && s_.peek() == '\n') done_ = true;
        s_.advance();
    }
    // Consumes the rest of the region and a line's line end: the stream then
    // stands at the start of the next line.
    void finish() {
        while (peek() >= 0) advance();
        if (span_ == Span::LINE) take_line_end(s_);
    }

private:
    TestStream& s_;
    const Span span_;
    bool done_ = false;
};

}  // namespace compare
