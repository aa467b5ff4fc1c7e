// Windows side of the platform layer. Every file is opened without sharing, so
// a file that another process holds open is refused, and all I/O is binary:
// the reading rules see CR, LF and 0x1A themselves, and CR LF is written as is.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"

namespace platform {

const Handle NO_HANDLE = INVALID_HANDLE_VALUE;

namespace {

// Maps the error of a failed open or create to the codes of the reading rules.
uint16_t open_failure(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
            return IO_FILE_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:  // a name that no directory can hold, as a too long one
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_DRIVE:
            return IO_PATH_NOT_FOUND;
        case ERROR_TOO_MANY_OPEN_FILES:
            return IO_TOO_MANY_FILES;
        default:  // refused, in use (sharing or lock violation), and the rest
            return IO_ACCESS_DENIED;
    }
}

// True for a link in the file's place: a symbolic link or junction opened as
// itself (reparse point), or a name that shares its bytes with another (hard
// link).
bool is_link(const BY_HANDLE_FILE_INFORMATION& info) {
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1;
}

// Keeps an open handle only when it refers to a disk file: a device (NUL,
// CON, COM1), a pipe or a directory is refused, and with Links::REFUSE so is
// a link.
uint16_t keep_if_disk_file(HANDLE f, Handle& h, Links links = Links::FOLLOW) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(f) != FILE_TYPE_DISK || !GetFileInformationByHandle(f, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (links == Links::REFUSE && is_link(info))) {
        CloseHandle(f);
        return IO_ACCESS_DENIED;
    }
    h = f;
    return 0;
}

// Looks at what a name leads to without opening it: a device name (its full
// path begins \\.\: NUL, CON, COM1, a pipe), a directory or, with
// Links::REFUSE, a link is refused before any open.
uint16_t look_before_open(const std::string& path, Links links) {
    char full[1024];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full && std::strncmp(full, "\\\\.\\", 4) == 0) return IO_ACCESS_DENIED;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return open_failure(GetLastError());
    const DWORD attrs = data.dwFileAttributes;
    if ((attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return IO_ACCESS_DENIED;
    if (links == Links::REFUSE && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return IO_ACCESS_DENIED;
    return 0;
}

// A standard handle that was never given or was closed is set to the null
// device: else a file the program opens could get its value and receive
// what the program writes to standard output.
void null_if_missing(DWORD which) {
    HANDLE h = GetStdHandle(which);
    DWORD flags;
    if (h != nullptr && h != INVALID_HANDLE_VALUE && GetHandleInformation(h, &flags)) return;
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (nul != INVALID_HANDLE_VALUE) SetStdHandle(which, nul);
}

}  // namespace

void init() {
    // No dialog box may wait for a user: no "insert a disk", no crash box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) null_if_missing(which);
    // The C runtime's streams too, for code that writes through them; a
    // stream with no file behind it (no console) is left alone.
    for (FILE* stream : {stdin, stdout, stderr})
        if (_fileno(stream) >= 0) _setmode(_fileno(stream), _O_BINARY);
}

uint16_t open_read(const std::string& path, Handle& h, Links links) {
    if (uint16_t code = look_before_open(path, links)) return code;
    // Share mode 0: no other process may hold the file open meanwhile.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (links == Links::REFUSE ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, flags, nullptr);
    if (f == INVALID_HANDLE_VALUE) return open_failure(GetLastError());
    return keep_if_disk_file(f, h, links);
}

uint16_t create(const std::string& path, Handle& h) {
    // A link in the file's place is deleted and a new file made instead: the
    // link's target, or the other names of its bytes, keep them.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, flags, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (f != INVALID_HANDLE_VALUE && GetFileInformationByHandle(f, &info) && is_link(info)) {
        CloseHandle(f);
        f = INVALID_HANDLE_VALUE;
        if (DeleteFileA(path.c_str()))
            f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
    }
    if (f == INVALID_HANDLE_VALUE) return open_failure(GetLastError());
    if (uint16_t code = keep_if_disk_file(f, h)) return code;
    // OPEN_ALWAYS keeps the old contents (CREATE_ALWAYS would refuse a hidden
    // file): empty it here.
    if (!SetEndOfFile(f)) {
        CloseHandle(f);
        h = NO_HANDLE;
        return IO_ACCESS_DENIED;
    }
    return 0;
}

uint16_t create_new(const std::string& path, Handle& h) {
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? IO_FILE_EXISTS : open_failure(err);
    }
    return keep_if_disk_file(f, h);
}

uint16_t remove(const std::string& path) {
    // The attributes of the name itself: a link is not followed.
    const DWORD attrs = GetFileAttributesA(path.c_str());
    BOOL removed = FALSE;  // else GetLastError tells why
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A link to a directory goes as a directory would; what it leads to stays.
        if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return IO_ACCESS_DENIED;
        removed = RemoveDirectoryA(path.c_str());
    } else if (attrs != INVALID_FILE_ATTRIBUTES) {
        // A read-only file in the name's place would refuse to go.
        if ((attrs & FILE_ATTRIBUTE_READONLY) != 0 && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            SetFileAttributesA(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
        removed = DeleteFileA(path.c_str());
    }
    if (removed) return 0;
    const DWORD err = GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? 0 : open_failure(err);
}

uint16_t rename(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : open_failure(GetLastError());
}

uint16_t read(Handle h, void* buf, size_t n, size_t& got) {
    got = 0;
    DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD r = 0;
    if (ReadFile(h, buf, chunk, &r, nullptr)) {
        got = r;
        return 0;
    }
    // A pipe whose writer has gone (standard input) has simply ended.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : IO_READ_FAILED;
}

uint16_t write(Handle h, const void* buf, size_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        DWORD w = 0;
        if (!WriteFile(h, p, chunk, &w, nullptr) || w == 0)
            return GetLastError() == ERROR_ACCESS_DENIED ? IO_ACCESS_DENIED : IO_WRITE_FAILED;
        p += w;
        n -= w;
    }
    return 0;
}

uint16_t close(Handle h) { return CloseHandle(h) ? 0 : IO_WRITE_FAILED; }

void write_stdout(const std::string& bytes) {
    // Straight to the handle: no text mode of the C runtime in between.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        DWORD w = 0;
        if (!WriteFile(out, p, static_cast<DWORD>(n), &w, nullptr) || w == 0) return;  // diagnostics only
        p += w;
        n -= w;
    }
}

Handle stdin_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

void exit_process(int status) {
    if (exit_handler) exit_handler(status);
    std::exit(status);
}

}  // namespace platform
