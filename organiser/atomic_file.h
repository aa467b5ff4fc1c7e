// Writing a file whole or not at all: the bytes go to a temporary name in the
// same directory, which then replaces the file in one step (rename), so an
// interrupted run never leaves a half-written file behind.
#pragma once

#include <filesystem>
#include <string>

namespace contest {

// Throws std::runtime_error naming the file when it cannot be written.
void write_atomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace contest
