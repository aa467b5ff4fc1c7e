// One pass over many units (grade's look at which units to grade, a
// gathering of the results) takes the fingerprint of each of the contest's
// own files once (Hasher::add_shared_file): its description, tests and
// checker are inputs of every unit of a task, and a contest of hundreds of
// contestants would look at each of them hundreds of times. A pass belongs
// to the thread that made it and lasts while nothing it looks at is
// written. A pass made within another is part of it.
#pragma once

#include <string>
#include <unordered_map>

namespace contest {

class FingerprintPass {
public:
    FingerprintPass();
    ~FingerprintPass();
    FingerprintPass(const FingerprintPass&) = delete;
    FingerprintPass& operator=(const FingerprintPass&) = delete;

private:
    friend std::string pass_fingerprint(const std::string& path);
    std::unordered_map<std::string, std::string> seen_;  // path: fingerprint
};

// file_fingerprint (fingerprints.h), through the thread's pass when it has one.
std::string pass_fingerprint(const std::string& path);

}  // namespace contest
