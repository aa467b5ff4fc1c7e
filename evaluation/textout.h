// Text output streams, written through a buffer. Failures go to the
// program-wide I/O status; while one is pending every operation does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"

class TextOut {
public:
    TextOut() = default;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;
    ~TextOut();

    // Creates or empties the file.
    void create(const std::string& path);
    void write(const std::string& bytes);
    // Writes what is buffered and closes the file.
    void close();

private:
    void flush();

    static constexpr size_t BUF_SIZE = 1 << 12;
    platform::Handle handle_ = platform::NO_HANDLE;
    bool open_ = false;
    size_t len_ = 0;
    uint64_t written_ = 0;
    char buf_[BUF_SIZE];
};
