// The start-up probe of a slot, remembered: once a sandbox was made on the
// slot, the next kitrun of the slot makes none just to see that it can, as
// long as the machine is as it was (the same boot, the same bwrap, the same
// kitrun, the same user namespace settings and control group version). The
// memory is a root-owned file in /run/kitrun, which a reboot empties.
#pragma once

#include <string>

namespace probe_memory {

// What the probe's success depends on, as one line of text.
std::string machine_state(const std::string& bwrap, int cgroup_version);

// Whether a probe of the slot succeeded in this machine state.
bool remembered(const std::string& run_dir, int slot, const std::string& state);
// Remembers a successful probe; a failure to write is only lost time.
void remember(const std::string& run_dir, int slot, const std::string& state);
// The next kitrun of the slot probes again.
void forget(const std::string& run_dir, int slot);

}  // namespace probe_memory
