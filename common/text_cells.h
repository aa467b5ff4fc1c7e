// Cells of the plain-text tables and CSV files that gradeview and contest write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// The width of UTF-8 text in characters (code points).
size_t display_width(std::string_view utf8);

// s padded with blanks to width characters, on the left when right-aligned.
std::string pad(const std::string& s, size_t width, bool right);

// UTF-8 text safe to print on a terminal: control characters are shown as
// their Unicode pictures (C1 controls as U+FFFD), so no name or message can
// steer the terminal (move the cursor, redraw a line).
std::string displayable(std::string_view utf8);

// s as one quoted CSV field, its quotes doubled.
std::string csv_field(const std::string& s);

}  // namespace kit
