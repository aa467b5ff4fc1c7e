// The library's own row-1 messages, Windows-1250 bytes (á = E1): start-up
// and the files of one test. gradeview recognises them by these bytes.
#pragma once

#include <string_view>

inline constexpr std::string_view MSG_NO_EXE = "HIBA: nincs EXE \xE1llom\xE1ny!";
inline constexpr std::string_view MSG_NO_OUTPUT = "HIBA: Nincs output \xE1llom\xE1ny";
inline constexpr std::string_view MSG_NO_TIME_FILE = "TEST ERROR: Time file not found";
inline constexpr std::string_view MSG_NO_TEST_INPUT = "TEST ERROR: Test input not found";
inline constexpr std::string_view MSG_NO_TEST_OUTPUT = "TEST ERROR: Test output not found";

inline constexpr std::string_view LIBRARY_MESSAGES[] = {MSG_NO_EXE, MSG_NO_OUTPUT, MSG_NO_TIME_FILE,
                                                        MSG_NO_TEST_INPUT, MSG_NO_TEST_OUTPUT};
