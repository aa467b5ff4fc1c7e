// The bwrap command line of one run: the namespaces, the read-only system,
// the working directory at /box, and the starter at /.kitrun.
#pragma once

#include <string>
#include <vector>

#include "run_limits.h"

inline constexpr const char* BOX = "/box";          // the working directory inside
inline constexpr const char* STARTER = "/.kitrun";  // kitrun inside, as the starter
inline constexpr int REPORT_FD = 3;                  // the starter's reports, in the sandbox too
inline constexpr int GO_FD = 4;                         // the runner's go to the starter
inline constexpr int SECCOMP_FD = 6;                    // the system call filter, for bwrap only

// mode: starter::START, PROBE or TOOL; program: its path inside; args: its
// further arguments (TOOL only). bwrap loads the system call filter from
// SECCOMP_FD. input_from, when given, is bound read-only at input_at inside
// the working directory.
std::vector<std::string> bwrap_command(const std::string& bwrap, const std::string& kitrun, const std::string& work,
                                       const char* mode, const kit::RunLimits& limits, const std::string& program,
                                       const std::vector<std::string>& args = {}, const std::string& input_from = "",
                                       const std::string& input_at = "");
