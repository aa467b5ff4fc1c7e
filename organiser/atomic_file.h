// Writing a file whole or not at all: the bytes go to a temporary name in the
// same directory, which then replaces the file in one step (rename), so an
// interrupted run never leaves a half-written file behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace contest {

// A file written piece by piece under its temporary name; commit() puts it
// in place, and one not committed is removed. Throws std::runtime_error
// naming the file when it cannot be written.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    [[noreturn]] void fail(int error);

    std::filesystem::path path_;
    std::string tmp_;
    int fd_ = -1;
};

void write_atomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace contest
