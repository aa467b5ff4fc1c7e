/*
 * Gathers every piece added into one string and digests it only when hex is asked for. Files enter
 * as their fingerprint strings rather than their bytes.
 */
#include "hashing.h"

#include "digest.h"
#include "fingerprint_pass.h"
#include "fingerprints.h"

namespace contest {

void Hasher::add(std::string_view bytes) { bytes_ += bytes; }

void Hasher::add_piece(std::string_view bytes) {
    // The length and colon keep boundaries: "ab","c" add 2:ab1:c, unlike "a","bc" as 1:a2:bc.
    add(std::to_string(bytes.size()));
    add(":");
    add(bytes);
}

void Hasher::add_file(const std::filesystem::path& p) { add_fingerprint(file_fingerprint(p.string())); }

void Hasher::add_shared_file(const std::filesystem::path& p) { add_fingerprint(pass_fingerprint(p.string())); }

void Hasher::add_fingerprint(std::string_view fingerprint) {
    add("file:");
    add_piece(fingerprint);
}

std::string Hasher::hex() const { return digest_of(bytes_).hex(); }

}  // namespace contest
