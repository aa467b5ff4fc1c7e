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
    using OpenCall = uint16_t (*)(const std::string& path, platform::Handle& h);

    // Opens through the given platform call; a file still open is closed
    // first, so reopening never leaks it. True when the file is open.
    bool open_with(OpenCall call, const std::string& path);
    // Takes a handle the program did not open (standard input): close leaves
    // the handle itself open.
    void attach_handle(platform::Handle h);
    // Where in the file the stream stands, for the run-time error report.
    virtual uint64_t position() const = 0;
    // Writes what is still buffered before the file is closed.
    virtual void flush() {}

    platform::Handle handle_ = platform::NO_HANDLE;

private:
    bool open_ = false;
    bool owned_ = false;
};
