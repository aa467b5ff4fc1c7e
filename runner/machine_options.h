// kitrun's options of the machine, in every mode: the limits, the slot, --no-sandbox.
#pragma once

#include <CLI/CLI.hpp>

#include "kitrun_protocol.h"
#include "run_limits.h"

struct MachineOptions {
    kit::RunLimits limits = kit::RunLimits::defaults();
    bool wall_given = false;
    bool no_sandbox = false;

    void add_to(CLI::App& app) {
        for (const kit::LimitSpec& l : kit::LIMITS) {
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
