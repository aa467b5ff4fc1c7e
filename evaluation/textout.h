// Text output streams, written through a buffer. Failures go to the
// program-wide I/O status; while one is pending every operation does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "filestream.h"

class TextOut : public FileStream {
public:
    // Creates or empties the file.
    void create(const std::string& path);
    // Creates a file that did not exist; fails with IO_FILE_EXISTS when one does.
    void create_new(const std::string& path);
    void write(const std::string& bytes);

private:
    void flush() override;
    uint64_t position() const override { return written_; }

    static constexpr size_t BUF_SIZE = 1 << 12;
    size_t len_ = 0;
    uint64_t written_ = 0;
    char buf_[BUF_SIZE];
};
