/*
 * Searches SYSTEM_BIN_DIRS in order and returns the first path naming a regular file this process
 * may execute, or empty.
 */
#include "system_program.h"

#include <sys/stat.h>
#include <unistd.h>

bool executable_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string find_system_program(const std::string& name) {
    for (const char* dir : SYSTEM_BIN_DIRS) {
        const std::string path = std::string(dir) + "/" + name;
        if (executable_file(path)) return path;
    }
    return {};
}
