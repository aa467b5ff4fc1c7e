/*
 * Makes the nameless file that a run's standard output is spooled to.
 */
#include "spool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "files.h"
#include "sysfile.h"

namespace spool {

Fd make(const std::string& dir) {
    Fd f(open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // EOPNOTSUPP or EISDIR means O_TMPFILE is not supported there. The fallback file is unlinked
    // at once, so it too ends up without a name.
    if (!f && (errno == EOPNOTSUPP || errno == EISDIR)) {
        std::string name = dir + "/.kitrun-spool-XXXXXX";
        f = Fd(mkostemp(name.data(), O_CLOEXEC));
        if (f) unlink(name.c_str());
    }
    if (!f) throw files::Error{dir + ": cannot keep the standard output there: " + sysfile::error_text()};
    return f;
}

}  // namespace spool
