// A binary file of signed 32-bit little-endian records (the time file), also
// used to test that the contestant's program can be opened.
#pragma once

#include <cstdint>
#include <string>

#include "filestream.h"

class BinFile : public FileStream {
public:
    // Opens an existing file for reading only; a file still open is closed first.
    void open(const std::string& path, platform::Links links = platform::Links::FOLLOW);
    // Reads the next record; a record cut short by the end of the file fails with 100.
    int32_t read_record();

private:
    uint64_t position() const override { return offset_; }

    uint64_t offset_ = 0;
};
