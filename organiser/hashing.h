// A fingerprint (XXH3-128) of pieces of bytes and of files, for telling
// whether the inputs of a unit of work changed since it was graded.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace contest {

class Hasher {
public:
    void add(std::string_view bytes);
    // Each piece is added with its length, so that pieces cannot run together.
    void add_piece(std::string_view bytes);
    // The file's fingerprint (fingerprints.h): its bytes', or a mark of its
    // absence or of a name that is no regular file.
    void add_file(const std::filesystem::path& p);
    // A file of the contest's own that every unit of a task follows from
    // (its description, tests, checker): once per pass (fingerprint_pass.h).
    void add_shared_file(const std::filesystem::path& p);
    // A file's fingerprint taken otherwise (read_fingerprinted), as add_file adds it.
    void add_fingerprint(std::string_view fingerprint);
    std::string hex() const;

private:
    std::string bytes_;  // what was added: pieces and the files' fingerprints, short
};

}  // namespace contest
