// Reading files that may be anything: what a name leads to is looked at
// before it is opened (the platform layer's open_read), so a FIFO, a device
// or a directory is refused without being opened and no read ever waits.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform.h"

namespace kit {

// A name that leads to something other than a readable regular file; what() says so.
struct FileProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Hands the file's bytes to take, piece by piece; false when there is no
// file of that name. Throws FileProblem naming the path otherwise.
bool read_chunks(const std::string& path, const std::function<void(std::string_view)>& take,
                 platform::Links links = platform::Links::FOLLOW);

// The file's bytes; nothing when there is no file of that name. Throws
// FileProblem as read_chunks does, and for a file of more than max bytes.
std::optional<std::string> read_regular(const std::string& path, std::size_t max,
                                        platform::Links links = platform::Links::FOLLOW);

}  // namespace kit
