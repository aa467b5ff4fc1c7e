// javit's correction over an arbitrary line.
#include <cstdint>
#include <string>

#include "harness.h"

std::string CORRECT(const std::string& line);

namespace {

std::string without(const std::string& s, const char* drop) {
    std::string r;
    for (char c : s)
        if (std::string(drop).find(c) == std::string::npos) r += c;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string out = CORRECT(line);
    const std::string kept = line.substr(0, 255);
    FUZZ_ASSERT(out.find('|') == std::string::npos);
    FUZZ_ASSERT(out.size() <= 2 * kept.size());
    // Only spaces are added or dropped, and every "|": the other bytes stay, in order.
    FUZZ_ASSERT(without(out, " ") == without(kept, " |"));
    return 0;
}
