// The two code pages of grade file messages, turned into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// Bytes 0x00-0x7F are ASCII in both code pages and pass unchanged.
std::string cp852_to_utf8(std::string_view bytes);
// The five bytes that Windows-1250 leaves undefined become U+FFFD.
std::string cp1250_to_utf8(std::string_view bytes);

// True for the library's own fixed messages (start-up and per-test files),
// which are Windows-1250 bytes.
bool is_library_message(std::string_view bytes);

// A message of the grade file as UTF-8. The library writes only row 1, so a
// library text there is Windows-1250; every other message is code page 852.
std::string message_to_utf8(int row, std::string_view bytes);

// Appends code point cp as UTF-8.
void append_utf8(std::string& out, char32_t cp);

// Valid UTF-8 passes unchanged; every byte of an invalid sequence becomes
// U+FFFD (task and file names from the command line go into the output).
std::string sanitize_utf8(std::string_view bytes);

}  // namespace kit
