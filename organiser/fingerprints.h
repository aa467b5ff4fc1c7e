// The fingerprints of files (XXH3-128 of their bytes), read at most once per
// call of contest and again only when the file's identity changed. During a
// call (a FingerprintCall) each file hashed is remembered with its identity
// (device, inode, size, modification and change times); at its end those
// that cannot have changed unseen are kept in .contest/ for the next call. A
// file whose identity is what it was when it was hashed has the same bytes:
// writing it moves its change time, which no one can set back. A file
// changed so recently that a second change could keep its change time is
// hashed again by the next call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "digest.h"

namespace contest {

struct FileIdentity {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct KnownFile {
    FileIdentity id;
    Digest digest;
    bool lasting = true;  // may be trusted by a later call
};

// By path, as the path was given.
using KnownFiles = std::unordered_map<std::string, KnownFile>;

// The fingerprint of the file at path as it is now: its digest, or a mark of
// its absence or of a name that leads to no readable regular file (never
// opened). Through the current call's memory when there is one.
std::string file_fingerprint(const std::string& path);

// A file read once for both its fingerprint (as file_fingerprint takes it,
// without the call's memory) and its bytes, up to max of them.
struct FingerprintedFile {
    std::string fingerprint;
    std::optional<std::string> bytes;  // none when there is no file, or problem says why
    std::string problem;               // kit::FileProblem's words: no regular file, more than max bytes
};
FingerprintedFile read_fingerprinted(const std::string& path, size_t max);

// The fingerprints of one call: made current while it lives (one at a time),
// loaded from the store and, when anything lasting was learnt, written back
// whole at its end. A store that is damaged or not one is ignored.
class FingerprintCall {
public:
    explicit FingerprintCall(std::filesystem::path store);
    ~FingerprintCall();
    FingerprintCall(const FingerprintCall&) = delete;
    FingerprintCall& operator=(const FingerprintCall&) = delete;

    // How many files this call has read and hashed.
    static uint64_t files_read();

private:
    std::filesystem::path store_;
};

// The store's bytes: every lasting entry, and a check of the whole.
std::string encode_known(const KnownFiles& files);
// The entries of a store; none when the bytes are not a whole, sound store.
KnownFiles decode_known(std::string_view bytes);

}  // namespace contest
