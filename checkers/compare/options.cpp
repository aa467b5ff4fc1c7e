/*
 * Reads chk_compare's options into an Options, one argument at a time, then checks that the chosen
 * ones fit together. The first problem found ends parsing, and its message is returned. Tolerances
 * go through parse_number, so they take the same number forms that tokens do.
 */
#include "options.h"

#include <cmath>
#include <optional>

#include "number.h"

namespace compare {

Options OPTIONS;

namespace {

// A tolerance: a real number, finite and not negative.
std::optional<double> tolerance(std::string_view text) {
    const std::optional<double> v = parse_number(text);
    // Rejects inf, nan and negative values, which parse_number accepts; -0 passes because it is
    // not below zero.
    if (!v || !std::isfinite(*v) || *v < 0) return std::nullopt;
    return v;
}

}  // namespace

std::string parse_options(const std::vector<std::string_view>& args, Options& options) {
    bool seen_mode = false, seen_abs = false, seen_rel = false, seen_case = false;
    for (const std::string_view arg : args) {
        const size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
        // An argument without '=' has no value, so a bare --mode or --abs falls through to unknown
        // option.
        const bool has_value = eq != std::string_view::npos;
        bool* seen = nullptr;
        if (name == "--mode" && has_value) {
            seen = &seen_mode;
            if (value == "tokens") options.mode = Mode::TOKENS;
            else if (value == "lines") options.mode = Mode::LINES;
            else if (value == "bytes") options.mode = Mode::BYTES;
            else return "unknown mode in " + std::string(arg) + " (tokens, lines or bytes)";
        } else if ((name == "--abs" || name == "--rel") && has_value) {
            seen = name == "--abs" ? &seen_abs : &seen_rel;
            const std::optional<double> v = tolerance(value);
            if (!v) return "not a tolerance: " + std::string(arg) + " (a real number, 0 or more)";
            (name == "--abs" ? options.abs : options.rel) = *v;
            options.numbers = true;
        } else if (arg == "--ignore-case") {
            seen = &seen_case;
            options.ignore_case = true;
        } else {
            return "unknown option " + std::string(arg);
        }
        // Each option may appear only once; a repeat is caught after its value has already been
        // written into options, and parsing stops there.
        if (*seen) return "option given twice: " + std::string(name);
        *seen = true;
    }
    // Either tolerance turns on numeric comparison, which only token mode uses.
    if (options.numbers && options.mode != Mode::TOKENS) return "--abs and --rel need --mode=tokens";
    if (options.ignore_case && options.mode == Mode::BYTES) return "--ignore-case does not go with --mode=bytes";
    return "";
}

}  // namespace compare
