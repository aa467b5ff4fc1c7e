// The platform layer: the only place that knows how files are opened, read,
// written and closed, how paths are joined, and how the process ends.
// Every failure comes back as an I/O code of the reading rules (0 = success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io_codes.h"

namespace platform {

#ifdef _WIN32
constexpr char PATH_SEP = '\\';
using Handle = void*;
#else
constexpr char PATH_SEP = '/';
using Handle = int;
#endif

extern const Handle NO_HANDLE;

// Called once at program start: binary standard streams, no death by signal
// when a write fails (file size limit, closed pipe).
void init();

// Whether opening follows a symbolic link that stands in the file's place.
// The files the contestant's program leaves are opened with REFUSE: a link
// there must not make the checker read a file that the program could not.
enum class Links { FOLLOW, REFUSE };

// Opens an existing regular file for reading, without sharing on Windows.
// Anything that is not a regular file (directory, FIFO, device, socket) is
// refused with code 5 and never blocks; so is a link, with Links::REFUSE.
uint16_t open_read(const std::string& path, Handle& h, Links links = Links::FOLLOW);

// Creates or empties a file for writing. A symbolic link standing in its
// place is removed and replaced, never written through.
uint16_t create(const std::string& path, Handle& h);

// Reads up to n bytes; got = 0 means the end of the file.
uint16_t read(Handle h, void* buf, size_t n, size_t& got);
uint16_t write(Handle h, const void* buf, size_t n);
uint16_t close(Handle h);

// Writes bytes to standard output as they are (no line end translation).
void write_stdout(const std::string& bytes);

// The standard input handle (the wait for Enter of javit).
Handle stdin_handle();

[[noreturn]] void exit_process(int status);

// Set only by a harness that runs the library inside its own process (the fuzz
// targets): exit_process calls it first, and it leaves by throwing.
inline void (*exit_handler)(int status) = nullptr;

}  // namespace platform
