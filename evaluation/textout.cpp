/*
 * Buffers text output and writes it to the file in chunks: write copies bytes into the buffer and
 * flushes whenever it fills, and flush hands the bytes to the platform and adds them to the count
 * that position reports.
 */
#include "textout.h"

#include <cstring>

#include "iostatus.h"

void TextOut::create(const std::string& path) {
    if (open_with([&](platform::Handle& h) { return platform::create(path, h); })) len_ = written_ = 0;
}

void TextOut::create_new(const std::string& path) {
    if (open_with([&](platform::Handle& h) { return platform::create_new(path, h); })) len_ = written_ = 0;
}

void TextOut::write(const std::string& bytes) {
    if (io_pending()) return;
    if (!is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return;
    }
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0 && !io_pending()) {
        size_t room = BUF_SIZE - len_;
        size_t k = n < room ? n : room;
        std::memcpy(buf_ + len_, p, k);
        len_ += k;
        p += k;
        n -= k;
        if (len_ == BUF_SIZE) flush();
    }
}

void TextOut::flush() {
    if (len_ == 0) return;
    // A failure is recorded at this chunk's starting offset, yet written_ still advances.
    if (uint16_t code = platform::write(handle_, buf_, len_)) io_fail(code, written_);
    written_ += len_;
    len_ = 0;
}
