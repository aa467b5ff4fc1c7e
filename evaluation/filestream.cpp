/*
 * Owns or borrows a handle: owned ones are closed on reopen, close and destruction, attached ones
 * never; while a failure is pending, open and close do nothing.
 */
#include "filestream.h"

#include "iostatus.h"

FileStream::~FileStream() {
    if (open_ && owned_) platform::close(handle_);
}

bool FileStream::begin_open() {
    if (io_pending()) return false;
    if (open_ && owned_) platform::close(handle_);
    open_ = false;
    return true;
}

bool FileStream::end_open(uint16_t code, platform::Handle h) {
    if (code) {
        io_fail(code, 0);
        return false;
    }
    handle_ = h;
    open_ = owned_ = true;
    return true;
}

void FileStream::attach_handle(platform::Handle h) {
    handle_ = h;
    open_ = true;
    owned_ = false;
}

void FileStream::close() {
    if (io_pending()) return;
    if (!open_) {
        io_fail(IO_NOT_OPEN, 0);
        return;
    }
    flush();
    // Marked closed before the platform call, so a failing close still leaves the stream closed.
    open_ = false;
    if (!owned_) return;
    if (uint16_t code = platform::close(handle_)) io_fail(code, position());
}
