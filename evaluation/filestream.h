// The file handle a stream owns: opening and closing, with failures reported
// through the program-wide I/O status (nothing happens while one is pending).
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

class FileStream {
public:
    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    virtual ~FileStream();

    bool is_open() const { return open_; }
    void close();

protected:
    // Opens through a platform call, open(handle) returning an I/O code; a
    // file still open is closed first, so reopening never leaks it. True when
    // the file is open.
    template <class Open>
    bool open_with(Open open) {
        if (!begin_open()) return false;
        platform::Handle h = platform::NO_HANDLE;
        const uint16_t code = open(h);
        return end_open(code, h);
    }
    // Takes a handle the program did not open (standard input): close leaves
    // the handle itself open.
    void attach_handle(platform::Handle h);
    // Where in the file the stream stands, for the run-time error report.
    virtual uint64_t position() const = 0;
    // Writes what is still buffered before the file is closed.
    virtual void flush() {}

    platform::Handle handle_ = platform::NO_HANDLE;

private:
    bool begin_open();
    bool end_open(uint16_t code, platform::Handle h);

    bool open_ = false;
    bool owned_ = false;
};
