// contest jobs: one self-contained shell command per unit, for a batch engine
// (GNU parallel, a cluster's queue) to run anywhere the contest directory is
// shared. Every name is a single-quoted word; a name with a control byte,
// which could break the one-line-per-command list, goes in hexadecimal.
#include <cstdio>

#include "commands.h"
#include "results.h"
#include "session.h"
#include "shell_quote.h"

namespace contest {

namespace {

std::string unit_command(const std::string& program, const Selection& sel, const std::string& root,
                         const std::string& contestant, const std::string& task) {
    std::string cmd = shell_word(program) + " unit";
    if (sel.all) cmd += " --all";
    if (sel.no_sandbox) cmd += " --no-sandbox";
    for (int t : sel.tests) cmd += " --test " + std::to_string(t);
    const bool plain = fits_one_line(root) && fits_one_line(contestant) && fits_one_line(task);
    cmd += plain ? " --" : " --hex --";
    for (const std::string* name : {&root, &contestant, &task}) {
        cmd += ' ';
        cmd += plain ? shell_word(*name) : to_hex(*name);
    }
    return cmd;
}

}  // namespace

int cmd_jobs(const std::string& dir, const Selection& sel, const std::string& program) {
    // The hosts run each command from any directory, with any PATH: a bare or relative name could find another program.
    if (program.empty() || program[0] != '/') {
        std::fprintf(stderr, "contest: --program %s: not an absolute path\n", program.c_str());
        return 2;
    }
    const std::optional<Session> s = open_for_grading(dir);
    if (!s) return EXIT_CANNOT;
    for (const std::string& line : s->layout.not_contestants()) std::fprintf(stderr, "contest: %s\n", terminal(line).c_str());
    std::vector<Unit> units;
    try {
        units = s->select_units(sel);
    } catch (const ContestError& e) {
        std::fprintf(stderr, "contest: %s\n", e.what());
        return EXIT_CANNOT;
    }
    for (const Unit& u : units)
        std::printf("%s\n", unit_command(program, sel, s->layout.root.string(), u.contestant, u.task->name).c_str());
    return 0;
}

}  // namespace contest
