#include "hashing.h"

#include <cstdio>
#include <fstream>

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
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        add_piece("(absent)");
        return;
    }
    add("file:");
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        add(std::string_view(buf, static_cast<size_t>(in.gcount())));
    }
    add(";");
}

std::string Hasher::hex() const {
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
    return out;
}

}  // namespace contest
