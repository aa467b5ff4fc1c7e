// Starting bwrap for the sandbox: a child that joins the control group,
// takes its standard files and the pipes to the starter, becomes the slot's
// uid and execs bwrap with the system call filter.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "fd.h"
#include "group_files.h"
#include "watch.h"

struct Launched {
    pid_t pid = -1;  // bwrap
    Fd out, err;     // the program's standard output and error (read ends)
    Fd report, go;   // the starter's reports (read end) and the go to it (write end)
    Fd setup;        // the child's own failure before bwrap ran, if any (read end)
};

// What watch() watches of the launched sandbox: bwrap, its pipes, and the
// file that keeps standard output.
Watched watched(const Launched& l, int stdout_file);

// The child is born in the group where the kernel can, else joins it;
// input: standard input; filter: the compiled system call filter. Throws
// files::Error when it cannot fork.
Launched launch_bwrap(const std::vector<std::string>& bwrap_args, const cgroup::GroupFiles& group, unsigned uid,
                      int input, const std::string& filter);

// What failed before bwrap ran ("cannot join the control group: ..."), or
// empty; to be read once the child has ended or exec'd bwrap.
std::string setup_failure(int setup_fd);

struct Evidence;

// How the run ended, from the child's setup failure (setup_failure), the
// starter's report and how bwrap ended; the meters are the caller's. True
// when bwrap itself failed: it ended without the program's end, after the
// runner's own steps had succeeded.
bool conclude(const Watch& result, const std::string& setup_problem, Evidence& e);
