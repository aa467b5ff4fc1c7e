// XXH3-128 of xxHash (Debian's libxxhash-dev, compiled in from its header):
// a fast, well-kept 128-bit hash for fingerprints, whole or piece by piece.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace contest {

struct Digest {
    uint64_t high = 0, low = 0;
    bool operator==(const Digest&) const = default;
    std::string hex() const;  // 32 hexadecimal digits
};

Digest digest_of(std::string_view bytes);

// A digest taken over pieces as they come: the same as digest_of their bytes joined.
class StreamDigest {
public:
    StreamDigest();
    ~StreamDigest();
    void add(std::string_view bytes);
    Digest done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A 64-bit check of bytes (XXH3-64), for telling a damaged file.
uint64_t check_of(std::string_view bytes);

}  // namespace contest
