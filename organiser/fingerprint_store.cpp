// The store of fingerprints in .contest/: a header line, then per file its
// path (with its length), its identity and its digest as fixed-size numbers of
// this machine, and last a check of everything before it. Only this
// machine's contest writes it; a store that does not read whole is ignored.
#include <cstring>

#include "fingerprints.h"

namespace contest {

namespace {

constexpr std::string_view HEADER = "contest fingerprints 1\n";

template <typename T>
void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Takes the next value off the bytes; false when they end first.
template <typename T>
bool take(std::string_view& in, T& v) {
    if (in.size() < sizeof v) return false;
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    return true;
}

}  // namespace

std::string encode_known(const KnownFiles& files) {
    std::string out(HEADER);
    for (const auto& [path, k] : files) {
        if (!k.lasting) continue;
        put(out, static_cast<uint32_t>(path.size()));
        out += path;
        for (uint64_t v : {k.id.dev, k.id.ino, k.id.size}) put(out, v);
        for (int64_t v : {k.id.mtime_ns, k.id.ctime_ns}) put(out, v);
        put(out, k.digest.high);
        put(out, k.digest.low);
    }
    put(out, check_of(out));
    return out;
}

KnownFiles decode_known(std::string_view bytes) {
    uint64_t check = 0;
    if (bytes.size() < HEADER.size() + sizeof check || bytes.substr(0, HEADER.size()) != HEADER) return {};
    std::string_view tail = bytes.substr(bytes.size() - sizeof check);
    take(tail, check);
    bytes.remove_suffix(sizeof check);
    if (check != check_of(bytes)) return {};
    bytes.remove_prefix(HEADER.size());
    KnownFiles files;
    while (!bytes.empty()) {
        uint32_t length = 0;
        if (!take(bytes, length) || bytes.size() < length) return {};
        std::string path(bytes.substr(0, length));
        bytes.remove_prefix(length);
        KnownFile k;
        if (!take(bytes, k.id.dev) || !take(bytes, k.id.ino) || !take(bytes, k.id.size) || !take(bytes, k.id.mtime_ns) ||
            !take(bytes, k.id.ctime_ns) || !take(bytes, k.digest.high) || !take(bytes, k.digest.low))
            return {};
        files[std::move(path)] = k;
    }
    return files;
}

}  // namespace contest
