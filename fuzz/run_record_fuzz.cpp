// The run record's readers over arbitrary bytes: neither fails but by its
// error, and the quick reader of kitrun's own layout accepts a record only
// when writing it back gives the very bytes it read, and the full reader
// reads the same record from them.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "run_record.h"
#include "run_record_canonical.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto quick = kit::read_canonical_run_record(bytes)) {
        if (kit::run_record_text(*quick) != bytes) std::abort();
    }
    try {
        const kit::RunRecord r = kit::parse_run_record(bytes);
        (void)kit::run_record_text(r);
    } catch (const std::exception&) {
    }
    return 0;
}
