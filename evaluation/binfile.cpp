/*
 * Opens a file for reading and reads 4-byte little-endian signed records, tracking the offset for
 * error reports.
 */
#include "binfile.h"

#include "iostatus.h"

void BinFile::open(const std::string& path, platform::Links links) {
    if (open_with([&](platform::Handle& h) { return platform::open_read(path, h, links); })) offset_ = 0;
}

int32_t BinFile::read_record() {
    if (io_pending()) return 0;
    if (!is_open()) {
        io_fail(IO_NOT_OPEN, 0);
        return 0;
    }
    unsigned char b[4];
    size_t have = 0;
    while (have < 4) {
        size_t got = 0;
        if (uint16_t code = platform::read(handle_, b + have, 4 - have, got)) {
            io_fail(code, offset_ + have);
            return 0;
        }
        // A zero-byte read means the file ended inside a record; the failure names the offset
        // reached.
        if (got == 0) {
            io_fail(IO_READ_FAILED, offset_ + have);
            return 0;
        }
        have += got;
    }
    offset_ += 4;
    // b[3] is widened before the 24-bit shift so that a high bit does not overflow int.
    uint32_t v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return static_cast<int32_t>(v);
}
