/*
 * Reads a file's bytes through the platform layer in 64 KiB pieces, either handing each piece to a
 * callback or gathering them all under a size limit. read_regular is built on read_chunks, and a
 * missing file becomes an empty optional rather than an error.
 */
#include "regular_file.h"

namespace kit {

bool read_chunks(const std::string& path, const std::function<void(std::string_view)>& take, platform::Links links) {
    platform::Handle h;
    if (const uint16_t code = platform::open_read(path, h, links)) {
        // Only a missing file or a missing directory on the path means there is no file; any other
        // failure to open throws.
        if (code == IO_FILE_NOT_FOUND || code == IO_PATH_NOT_FOUND) return false;
        throw FileProblem(path + (code == IO_ACCESS_DENIED ? ": not a regular file (or not readable)" : ": cannot be opened"));
    }
    char buf[65536];
    for (;;) {
        size_t got = 0;
        if (platform::read(h, buf, sizeof buf, got) != 0) {
            // The handle is closed before throwing.
            platform::close(h);
            throw FileProblem(path + ": cannot be read");
        }
        if (got == 0) break;
        take(std::string_view(buf, got));
    }
    platform::close(h);
    return true;
}

std::optional<std::string> read_regular(const std::string& path, std::size_t max, platform::Links links) {
    std::string bytes;
    const bool there = read_chunks(
        path,
        [&](std::string_view chunk) {
            // The size is checked before appending, so exactly max bytes is accepted: with max 10,
            // pieces of 6 and 4 bytes pass, but one more byte throws.
            if (bytes.size() + chunk.size() > max) throw FileProblem(path + ": larger than " + std::to_string(max) + " bytes");
            bytes += chunk;
        },
        links);
    if (!there) return std::nullopt;
    return bytes;
}

}  // namespace kit
