// File operations of the runner on the organiser's directories and the
// sandbox's working directory: nothing is ever opened through a link.
#pragma once

#include <cstdint>
#include <string>

namespace files {

struct Error {
    std::string what;
};

// Opens an existing regular file for reading (following links: the
// organiser's own); throws Error naming it when absent or not a regular
// file, which is never opened.
int open_regular(const std::string& path);

// Copies at most limit bytes from the open file in to a new file at path,
// made with the given mode and never written through a link; returns the
// bytes copied. Throws Error.
uint64_t copy_to(int in, const std::string& path, mode_t mode, uint64_t limit);

// Writes bytes to path as a new file (never through a link). Throws Error.
void write_file(const std::string& path, const std::string& bytes);

// Removes a file or link; an absent one is no error. Throws Error.
void remove(const std::string& path);

}  // namespace files
