// What stands in the way of kitrun's control groups, each said with what
// failed and the one-line fix: a read-only control group file system,
// controllers that are missing or cannot be enabled, a group that holds
// processes, a leftover group that cannot be removed.
#pragma once

#include <string>

namespace cgroup {

bool is_read_only(const std::string& path);
std::string read_only(const std::string& path);

// Turns the memory and pids controllers on for the children of dir (v2);
// false with errno set when the kernel refuses.
bool enable_v2_controllers(const std::string& dir);
// Empty when the v2 group at dir offers the memory and pids controllers;
// else which it lacks and how to have them.
std::string missing_controllers(const std::string& dir);

// Each after the failure of its step, errno as the step left it.
std::string cannot_enable(const std::string& root, const std::string& dir);
std::string cannot_make(const std::string& dir);
std::string cannot_remove_leftover(const std::string& dir);

}  // namespace cgroup
