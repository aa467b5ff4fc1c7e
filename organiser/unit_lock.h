// The lock of one unit (a contestant's task) while it is graded, in the
// contest's scratch space: two contest processes never grade one unit at
// once, and the lock is handed to the runner and the checker, so that it
// stays held while either of them still writes into the directory.
#pragma once

#include <optional>

#include "lock.h"
#include "unit.h"

namespace contest {

// Waits for the unit's lock and takes it; std::nullopt when the run is
// interrupted while waiting. Throws std::runtime_error when the lock file
// cannot be made.
std::optional<FileLock> lock_unit(const Unit& u);

}  // namespace contest
