// Names in shell commands: every name is one quoted word, never syntax.
#pragma once

#include <optional>
#include <string>

namespace contest {

// The POSIX shell word for s: in single quotes, each ' written as '\''.
std::string shell_word(const std::string& s);

// True when s holds no control byte, so a quoted word of it stays on one
// line of a job list (a line end inside would split the command).
bool fits_one_line(const std::string& s);

// Bytes as lower-case hexadecimal, and back (std::nullopt for malformed text).
std::string to_hex(const std::string& s);
std::optional<std::string> from_hex(const std::string& s);

}  // namespace contest
