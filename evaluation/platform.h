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

// Called once at program start: standard input, output and error that were
// closed are opened on the null device (else the first file the program
// opens would take their place and receive its diagnostics); binary standard
// streams; no death by signal when a write fails (file size limit, closed pipe).
void init();

// Whether opening accepts a link in the file's place. The files the
// contestant's program leaves are opened with REFUSE: a link there, symbolic
// or a second name of the same bytes (hard link), could lead the checker to a
// file that the program could not read.
enum class Links { FOLLOW, REFUSE };

// Opens an existing regular file for reading, without sharing on Windows.
// What the name leads to is looked at first: anything that is not a regular
// file (directory, FIFO, device, socket) is refused with code 5 without being
// opened, so no device is ever opened and no open blocks; so is a link, with
// Links::REFUSE. The opened file is checked again, in case the name changed.
uint16_t open_read(const std::string& path, Handle& h, Links links = Links::FOLLOW);

// Creates or empties a file for writing. A symbolic link standing in its
// place is removed and replaced, never written through.
uint16_t create(const std::string& path, Handle& h);

// Creates a new file for writing; code IO_FILE_EXISTS when anything (a file,
// a link, a directory) already has the name.
uint16_t create_new(const std::string& path, Handle& h);

// Removes the name itself, whatever stands under it (file, link, FIFO,
// socket), never what a link leads to. No file of that name is no failure; a
// directory is not removed (code 5).
uint16_t remove(const std::string& path);

// Gives the file at from the name to, replacing a file of that name at once.
uint16_t rename(const std::string& from, const std::string& to);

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
