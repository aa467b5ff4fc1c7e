// kitrun's options of the machine, in every mode (the limits, the slot, --no-sandbox), and its last steps.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>

#include "kitrun_protocol.h"
#include "machine.h"
#include "run_limits.h"

struct MachineOptions {
    kit::RunLimits limits = kit::RunLimits::defaults();
    bool wall_given = false;
    bool no_sandbox = false;

    void add_to(CLI::App& app) {
        for (const kit::LimitInfo& l : kit::LIMITS) {
            CLI::Option* opt = app.add_option(l.option, limits.*l.field, l.help)->check(CLI::Range(l.min, l.max));
            if (l.field == &kit::RunLimits::wall_ms)
                opt->each([this](const std::string&) { wall_given = true; });
            else
                opt->capture_default_str();
        }
        app.add_option("--slot", limits.slot, "parallel slot: its own uid and control groups")
            ->capture_default_str()->check(CLI::Range(0, kit::MAX_SLOT));
        app.add_flag("--no-sandbox", no_sandbox, "run without the sandbox: trusted programs only");
    }

    // After parsing: the wall time's default follows the CPU time's.
    void settle() {
        if (!wall_given) limits.wall_ms = kit::default_wall_ms(limits.cpu_ms);
    }
};

// kitrun's last steps in each mode: the command line parsed (a usage error is
// status 2), the limits settled, then body; a Stop it throws is told on
// standard error and is the exit status.
template <class Body>
int parse_and_run(CLI::App& app, int argc, char** argv, MachineOptions& machine, const Body& body) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : kitrun_exit::USAGE;
    }
    machine.settle();
    try {
        return body();
    } catch (const Stop& s) {
        std::fprintf(stderr, "kitrun: %s\n", s.message.c_str());
        return s.status;
    }
}
