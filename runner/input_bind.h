// The test input shown to the program read-only where it lies, in place of a
// copy in the working directory: kitrun binds it, in its own mount namespace,
// read-only on a file of the slot's private directory, which bwrap binds
// into the box; the program's standard input is opened there, so even a
// reopening through /proc/self/fd/0 meets a read-only mount. Its pages are
// read into the page cache by kitrun first, so no run's control group is
// charged for them; the memory limit still counts them, as for a copy.
#pragma once

#include <string>

#include "fd.h"

// Binds the open regular file, which every user may read, read-only (and
// nosuid, nodev, and noexec unless executable) on the existing file at.
// False, with nothing bound, when it cannot.
bool bind_open_file(int fd, const std::string& at, bool executable);

class InputBind {
public:
    InputBind() = default;
    ~InputBind();
    InputBind(const InputBind&) = delete;
    InputBind& operator=(const InputBind&) = delete;

    // Binds the open input read-only on the existing file at. False, with
    // nothing bound, when it cannot be (an input that not every user may
    // read, as a copy of mode 0644 is; a name that no longer leads to it):
    // then it is copied.
    bool bind(int input, const std::string& at);

    // The input opened through the read-only mount: the program's standard
    // input. Throws files::Error.
    Fd open_for_reading() const;

private:
    std::string at_;  // where it is bound; empty when not
};
