// Run records read quickly in the layout kitrun writes them: exactly the
// bytes run_record_text makes, with plain values (text of printable ASCII
// without escapes, integers in range, an outcome that matches its code).
// Anything else is left to the strict reader (parse_run_record), which reads
// such a record the same way: a record read here is one whose
// run_record_text is the bytes read.
#pragma once

#include <optional>
#include <string_view>

#include "run_record.h"

namespace kit {

std::optional<RunRecord> read_canonical_run_record(std::string_view bytes);

}  // namespace kit
