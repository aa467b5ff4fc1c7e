// Where a run's standard output is kept until it is judged: a file without
// a name on the disk of the contestant's directory, where the output ends up
// anyway. Not in memory: a tmpfs of the runner is charged to no limit of the
// run, and an output limit far above the memory limit would fill the host's
// memory.
#pragma once

#include <string>

#include "fd.h"

namespace spool {

// A new empty file in dir that has no name (O_TMPFILE; where the file system
// has none, a file made and removed at once), open for reading and writing.
// Throws files::Error.
Fd make(const std::string& dir);

}  // namespace spool
