// Where the kit finds the programs it starts by name (bwrap, kitrun, the
// checkers): in the fixed system directories only, never along PATH. A
// relative or empty entry of PATH names the current directory, which for
// the runner is a contestant's: a program planted there would run as root.
#pragma once

#include <string>

inline constexpr const char* SYSTEM_BIN_DIRS[] = {"/usr/local/bin", "/usr/bin", "/bin"};
inline constexpr const char SYSTEM_BIN_DIRS_TEXT[] = "/usr/local/bin, /usr/bin, /bin";  // for messages

// True when path is a regular file that this process may execute.
bool executable_file(const std::string& path);

// The absolute path of the executable name in the first system directory
// that has it; empty when none has.
std::string find_system_program(const std::string& name);
