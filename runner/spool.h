// Where a run's standard output is kept until it is judged.
// On the disk of the contestant's directory (where the output ends up anyway), not in a tmpfs: kitrun's tmpfs pages count against no limit of the run, whatever the output limit, while disk pages can be given back.
#pragma once

#include <string>

#include "fd.h"

namespace spool {

// A new empty file in dir that has no name (O_TMPFILE; where the file system
// has none, a file made and removed at once), open for reading and writing.
// Throws files::Error.
Fd make(const std::string& dir);

}  // namespace spool
