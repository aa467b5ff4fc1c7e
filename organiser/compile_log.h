// What a contestant is shown of the compiler's messages: the first lines,
// without the paths of the grading machine, control bytes replaced.
#pragma once

#include <cstddef>
#include <string>

#include "tool_run.h"

namespace contest {

inline constexpr std::size_t COMPILE_LOG_LINES = 30;
inline constexpr std::size_t COMPILE_LOG_BYTES = 4096;

// The compiler's standard error then standard output, its working directory
// removed from every path ("/box/answer.cpp:3:1: ..." reads "answer.cpp:3:1: ..."),
// any other absolute path cut to its last name ("/usr/include/c++/12/bits/stl_vector.h:1125:7:
// note: ..." reads "stl_vector.h:1125:7: note: ..."),
// cut to COMPILE_LOG_LINES lines and COMPILE_LOG_BYTES bytes ("..." marks a cut).
std::string compile_log(const kit::ToolResult& r);

// Why a compile failed, in words: "the compiler ended with exit status 1".
std::string compile_failure(const kit::ToolResult& r);

}  // namespace contest
