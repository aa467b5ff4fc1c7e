// A 64-bit fingerprint (FNV-1a) of bytes and files, for telling whether the
// inputs of a unit of work changed since it was graded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace contest {

class Hasher {
public:
    void add(std::string_view bytes);
    // Each piece is added with its length, so that pieces cannot run together.
    void add_piece(std::string_view bytes);
    // The file's bytes, or a mark of its absence or of a name that is no regular file.
    void add_file(const std::filesystem::path& p);
    std::string hex() const;

private:
    uint64_t h_ = 1469598103934665603ULL;
};

}  // namespace contest
