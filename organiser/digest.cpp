/*
 * Wraps xxHash's XXH3, compiled in from its header. digest_of hashes bytes whole to 128 bits, and
 * StreamDigest feeds the same hash piece by piece through a state held behind a pointer. check_of
 * gives the 64-bit form.
 */
#include "digest.h"

#include <cstdio>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace contest {

struct StreamDigest::State {
    XXH3_state_t s;
};

std::string Digest::hex() const {
    char out[33];
    // The high half comes first, each half as 16 zero-padded hex digits, so high 1 and low 2 print
    // as fifteen zeros, 1, fifteen zeros, 2.
    std::snprintf(out, sizeof out, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return out;
}

Digest digest_of(std::string_view bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
    return Digest{h.high64, h.low64};
}

StreamDigest::StreamDigest() : state_(std::make_unique<State>()) { XXH3_128bits_reset(&state_->s); }

StreamDigest::~StreamDigest() = default;

void StreamDigest::add(std::string_view bytes) { XXH3_128bits_update(&state_->s, bytes.data(), bytes.size()); }

Digest StreamDigest::done() const {
    const XXH128_hash_t h = XXH3_128bits_digest(&state_->s);
    return Digest{h.high64, h.low64};
}

uint64_t check_of(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

}  // namespace contest
