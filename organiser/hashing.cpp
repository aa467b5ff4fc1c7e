#include "hashing.h"

#include <cstdio>

#include "regular_file.h"

namespace contest {

void Hasher::add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        h_ ^= c;
        h_ *= 1099511628211ULL;
    }
}

void Hasher::add_piece(std::string_view bytes) {
    add(std::to_string(bytes.size()));
    add(":");
    add(bytes);
}

void Hasher::add_file(const std::filesystem::path& p) {
    // Never opened unless it is a regular file: a FIFO or a device in a
    // program's or a test's place must not hang or feed the fingerprint.
    try {
        add("file:");
        if (!kit::read_chunks(p.string(), [this](std::string_view chunk) { add(chunk); })) add_piece("(absent)");
        add(";");
    } catch (const kit::FileProblem&) {
        add_piece("(not a regular file)");
    }
}

std::string Hasher::hex() const {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
    return out;
}

}  // namespace contest
