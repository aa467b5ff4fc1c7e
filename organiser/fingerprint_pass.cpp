/*
 * The first pass made on a thread becomes its current one, through the thread-local pointer, and a
 * pass made inside it changes nothing. pass_fingerprint keeps each path's file_fingerprint in that
 * pass's map.
 */
#include "fingerprint_pass.h"

#include "fingerprints.h"

namespace contest {

namespace {

thread_local FingerprintPass* t_pass = nullptr;

}  // namespace

FingerprintPass::FingerprintPass() {
    if (!t_pass) t_pass = this;
}

FingerprintPass::~FingerprintPass() {
    if (t_pass == this) t_pass = nullptr;
}

std::string pass_fingerprint(const std::string& path) {
    if (!t_pass) return file_fingerprint(path);
    auto& seen = t_pass->seen_;
    const auto it = seen.find(path);
    if (it != seen.end()) return it->second;
    return seen.emplace(path, file_fingerprint(path)).first->second;
}

}  // namespace contest
