// The I/O codes of the reading rules: the one list of every code the kit's
// file operations report (0 = success). A code that ends a run is its exit status.
#pragma once

#include <cstdint>

constexpr uint16_t IO_FILE_NOT_FOUND = 2;
constexpr uint16_t IO_PATH_NOT_FOUND = 3;   // also: a name no directory can hold
constexpr uint16_t IO_TOO_MANY_FILES = 4;
constexpr uint16_t IO_ACCESS_DENIED = 5;    // also: not a regular file, a refused link, in use
constexpr uint16_t IO_FILE_EXISTS = 80;     // a new file was due, and the name is taken
constexpr uint16_t IO_READ_FAILED = 100;    // also: a binary record read past the file's end
constexpr uint16_t IO_WRITE_FAILED = 101;   // also: disk full, file too large
constexpr uint16_t IO_NOT_OPEN = 103;
constexpr uint16_t IO_BAD_NUMBER = 106;
// Test data that does not fit the kit's tables (too many tests, slots,
// persons, flights or items): the run ends as for malformed test data.
constexpr uint16_t IO_DATA_TOO_LARGE = 201;
