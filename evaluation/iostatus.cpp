/*
 * Keeps one pending I/O failure and its offset: the first failure wins until io_result returns and
 * clears it; fatal_check turns it into the report.
 */
#include "iostatus.h"

#include <cstdio>
#include <string>

#include "platform.h"

namespace {
uint16_t status = 0;
uint64_t status_where = 0;
}  // namespace

bool io_pending() { return status != 0; }

void io_fail(uint16_t code, uint64_t where) {
    if (status != 0) return;
    status = code;
    status_where = where;
}

uint64_t io_where() { return status != 0 ? status_where : 0; }

uint16_t io_result() {
    uint16_t s = status;
    status = 0;
    return s;
}

void fatal_check() {
    if (status == 0) return;
    uint64_t where = status_where;
    fail_run(io_result(), where);
}

void fail_run(uint16_t code, uint64_t where) {
    // One address line: the report carries no call chain, only the place in the data.
    char address[16];
    // Only the low 32 bits of the offset are printed, as eight hex digits; offset 300, for
    // example, prints 0x0000012C.
    std::snprintf(address, sizeof address, "0x%08X", static_cast<unsigned>(where & 0xFFFFFFFFu));
    platform::write_stdout("Runtime error " + std::to_string(code) + " at " + address + "\r\n  " + address +
                           "\r\n\r\n");
    platform::exit_process(code);
}
