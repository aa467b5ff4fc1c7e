/*
 * Reads contest.toml with toml++ into a Config and throws ConfigError, naming file, line and key,
 * at the first problem found. Reader::read checks the top-level keys, fills the [limits] defaults,
 * hands the compile settings to read_compiling, then builds one TaskConfig per [tasks.<name>]
 * table. Each task's own reading validates its keys, and checker_choice then checks the
 * combination of checker keys. Every task gets the same copy of the compile settings. task_key,
 * runner_args and Config::find are small helpers for messages, the runner's command line and
 * lookup.
 */
#include "config.h"

#include "results_texts.h"

#include <toml++/toml.h>

#include "languages.h"
#include "checker_catalog.h"
#include "test_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace contest {

namespace {

// The longest task name whose files' names (".unit" the longest suffix) fit a file name of 255 bytes.
constexpr size_t MAX_TASK_NAME = 255 - kit::LONGEST_SUFFIX;

// True only for a non-empty name that is not "." or "..", has no "/" or NUL byte and is at most
// MAX_TASK_NAME bytes; "a/b" and "" are refused.
bool plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= MAX_TASK_NAME;
}

// Every check ends in fail, which throws, so reading stops at the first problem and no partial
// Config is returned.
class Reader {
public:
    explicit Reader(std::string shown) : shown_(std::move(shown)) {}

    // The top-level loop runs before any task is read, so the [limits] defaults are complete when
    // each task copies them, wherever [limits] stands in the file.
    Config read(const std::filesystem::path& path) {
        std::error_code ec;
        // The error_code overload returns false on an error too, so a path whose status cannot be
        // read is also reported as missing.
        if (!std::filesystem::is_regular_file(path, ec)) fail(0, "", "missing (the contest's configuration)");
        toml::table top;
        try {
            top = toml::parse_file(path.string());
        } catch (const toml::parse_error& e) {
            // The parse error's message carries the line where its source region begins.
            fail(static_cast<int>(e.source().begin.line), "", std::string(e.description()));
        }
        Config c;
        c.shown = shown_;
        LimitSettings defaults;
        for (const auto& [key, node] : top) {
            const std::string k(key.str());
            if (k == "contest") {
                c.contest = contest(table(node, k));
            } else if (k == "limits") {
                limits(table(node, k), k, defaults);
            } else if (k != "tasks" && k != "compile" && k != "languages") {
                fail(line(node), k, "unknown key (expected contest, limits, compile, languages or tasks)");
            }
        }
        const CompileConfig compiling = read_compiling(top, shown_);
        const toml::node* tasks = top.get("tasks");
        if (!tasks) fail(0, "tasks", "missing: no task is configured (a table [tasks.<name>] per task)");
        for (const auto& [key, node] : table(*tasks, "tasks")) {
            c.tasks.push_back(task(key, node, defaults));
            c.tasks.back().compiling = compiling;
        }
        // In the order of the file (the parser keeps keys sorted).
        std::stable_sort(c.tasks.begin(), c.tasks.end(), [](const TaskConfig& a, const TaskConfig& b) { return a.line < b.line; });
        return c;
    }

private:
    [[noreturn]] void fail(int line, const std::string& key, const std::string& what) const {
        std::string m = shown_ + ": ";
        if (line > 0) m += "line " + std::to_string(line) + ": ";
        if (!key.empty()) m += key + ": ";
        throw ConfigError(m + what);
    }

    static int line(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

    const toml::table& table(const toml::node& n, const std::string& key) const {
        const toml::table* t = n.as_table();
        if (!t) fail(line(n), key, "must be a table");
        return *t;
    }

    // The node must be a TOML string itself, not a value that converts to one, and must be
    // non-empty; strings, by contrast, accepts empty elements.
    std::string text(const toml::node& n, const std::string& key) const {
        const auto s = n.value<std::string>();
        if (!n.is_string() || !s) fail(line(n), key, "must be a string");
        if (s->empty()) fail(line(n), key, "must not be empty");
        return *s;
    }

    ContestInfo contest(const toml::table& t) const {
        ContestInfo info;
        for (const auto& [key, node] : t) {
            const std::string k(key.str()), at = "contest." + k;
            if (k == "name") {
                info.name = text(node, at);
            } else if (k == "date") {
                const auto d = node.value<toml::date>();
                std::ostringstream ymd;
                if (d) ymd << *d;
                // A TOML date is printed by toml++'s stream operator, so 2025-03-08 gives
                // "2025-03-08"; any other value must be a non-empty string, kept as typed.
                info.date = node.is_date() && d ? ymd.str() : text(node, at);
            } else if (k == "language") {
                info.language = text(node, at);
                // texts_for yields nothing for a code results_texts.h does not know.
                if (!texts_for(info.language)) fail(line(node), at, "must be one of " + language_codes());
            } else {
                fail(line(node), at, "unknown key (expected name, date or language)");
            }
        }
        return info;
    }

    // A limit key of either table, in the runner's own range; false for a key that is none.
    bool limit(const std::string& k, const toml::node& n, const std::string& key, LimitSettings& into) const {
        // The index into kit::LIMITS is also the index into values, which keeps runner_args in the
        // same order as the table. A key that is no limit returns false, so callers can give their
        // own unknown-key message.
        for (size_t i = 0; i < std::size(kit::LIMITS); ++i) {
            const kit::LimitInfo& l = kit::LIMITS[i];
            if (k != l.key) continue;
            const auto v = n.value<int64_t>();
            if (!n.is_integer() || !v || !kit::in_range(l, *v))
                fail(line(n), key, "must be a whole number " + kit::range_text(l));
            into.values[i] = *v;
            return true;
        }
        return false;
    }

    void limits(const toml::table& t, const std::string& where, LimitSettings& into) const {
        for (const auto& [key, node] : t) {
            const std::string k(key.str());
            if (!limit(k, node, where + "." + k, into))
                fail(line(node), where + "." + k, "unknown key (expected " + limit_keys() + ")");
        }
    }

    // "cpu_ms, wall_ms, ... or processes"
    static std::string limit_keys() {
        std::string keys;
        // For three keys a, b and c this gives "a, b or c": the last one is joined by " or ", the
        // others by ", ".
        for (size_t i = 0; i < std::size(kit::LIMITS); ++i)
            keys += (i == 0 ? "" : i + 1 == std::size(kit::LIMITS) ? " or " : ", ") + std::string(kit::LIMITS[i].key);
        return keys;
    }

    TaskConfig task(const toml::key& name, const toml::node& node, const LimitSettings& defaults) const {
        TaskConfig t;
        t.name = std::string(name.str());
        const std::string where = task_key(t.name);
        // The line of the task's key, not of its values; read sorts by it and messages point at
        // it.
        t.line = static_cast<int>(name.source().begin.line);
        if (!plain_file_name(t.name))
            fail(t.line, where,
                 "not a plain file name (no \"/\", not \".\" or \"..\", no NUL byte, at most " +
                     std::to_string(MAX_TASK_NAME) + " bytes): the task's files are named after it");
        // The defaults are copied before the task's keys are read, so a task's own limit key
        // overwrites the [limits] value for that task only.
        t.limits = defaults;
        for (const auto& [key, value] : table(node, where)) {
            const std::string k(key.str());
            const std::string at = where + "." + k;
            if (k == "checker") {
                t.checker = text(value, at);
                t.checker_line = line(value);
            } else if (k == "checker_program") {
                t.checker = text(value, at);
                // "check.py" becomes "./check.py", while "checkers/check.py" is kept as it is.
                if (t.checker.find('/') == std::string::npos) t.checker = "./" + t.checker;  // never looked up elsewhere
                t.checker_line = line(value);
                // Only checker_program changes checker_key, so messages name the key that was
                // actually used.
                t.checker_key = k;
            } else if (k == "protocol") {
                t.protocol = protocol(value, at);
            } else if (k == "compare") {
                t.checker_options = compare_options(value, at);
            } else if (k == "checker_args") {
                t.checker_args = strings(value, at);
            } else if (k == "checker_limits") {
                checker_limits(value, at, t.checker_limits);
            } else if (k == "model") {
                t.model = text(value, at);
                t.model_line = line(value);
            } else if (!limit(k, value, at, t.limits)) {
                fail(line(value), at,
                     "unknown key (expected checker, compare, checker_program, protocol, checker_args, checker_limits, "
                     "model or a limit)");
            }
        }
        // Run after every key is read, because its rules depend on which keys appear together, not
        // on their order in the table.
        checker_choice(t, table(node, where), where);
        return t;
    }

    // Exactly one checker: a kit checker (with options for chk_compare) or an organiser's program with its protocol.
    void checker_choice(const TaskConfig& t, const toml::table& task, const std::string& where) const {
        // The line of key k when the task has it, else the task's own line, so a message can
        // always point somewhere.
        const auto at = [&](const char* k) { return task.get(k) ? line(*task.get(k)) : t.line; };
        const bool kit = task.contains("checker"), organiser = task.contains("checker_program");
        if (kit && organiser)
            fail(at("checker_program"), where + ".checker_program",
                 "a task has one checker: either checker (a kit checker) or checker_program (yours), not both");
        if (!kit && !organiser)
            fail(t.line, where + ".checker",
                 "missing: the checker that grades the task, e.g. checker = \"chk_answer\", or checker_program = "
                 "\"checkers/check.py\" with protocol = \"testlib\" or \"kattis\"");
        if (organiser && !t.protocol)
            fail(at("checker_program"), where + ".protocol", "missing: how checker_program is run, \"testlib\" or \"kattis\"");
        // A kit checker with any of these keys is refused, since they only configure an
        // organiser's program.
        for (const char* k : {"protocol", "checker_args", "checker_limits"})
            if (kit && task.contains(k))
                fail(at(k), where + "." + k, "belongs to checker_program, an organiser's checker; this task names a kit checker");
        if (task.contains("compare")) {
            // The checker's file name with its directory stripped is looked up, so compare is
            // accepted only when that name is a kit checker whose options are "compare".
            const kit::CheckerInfo* c = kit::find_checker(std::filesystem::path(t.checker).filename().string());
            if (!c || c->options != "compare")
                fail(at("compare"), where + ".compare", "the options of chk_compare; this task's checker is " + t.checker);
        }
    }

    Protocol protocol(const toml::node& n, const std::string& key) const {
        const std::string p = text(n, key);
        if (p == "testlib") return Protocol::TESTLIB;
        if (p == "kattis") return Protocol::KATTIS;
        // fail never returns, so no value is needed after it.
        fail(line(n), key, "unknown protocol \"" + p + "\" (expected \"testlib\" or \"kattis\")");
    }

    std::vector<std::string> strings(const toml::node& n, const std::string& key) const {
        const toml::array* a = n.as_array();
        if (!a) fail(line(n), key, "must be an array of strings");
        std::vector<std::string> out;
        for (const toml::node& e : *a) {
            const auto s = e.value<std::string>();
            if (!e.is_string() || !s) fail(line(e), key, "must be an array of strings");
            out.push_back(*s);
        }
        return out;
    }

    // compare = { mode = "tokens", abs = 1e-6, rel = 1e-9, ignore_case = true }, as chk_compare's options.
    std::vector<std::string> compare_options(const toml::node& n, const std::string& key) const {
        std::vector<std::string> options;
        for (const auto& [name, value] : table(n, key)) {
            const std::string k(name.str()), at = key + "." + k;
            if (k == "mode") {
                const std::string m = text(value, at);
                if (m != "tokens" && m != "lines" && m != "bytes")
                    fail(line(value), at, "unknown mode \"" + m + "\" (expected \"tokens\", \"lines\" or \"bytes\")");
                options.push_back("--mode=" + m);
            } else if (k == "abs" || k == "rel") {
                const auto v = value.value<double>();
                if (!(value.is_floating_point() || value.is_integer()) || !v || !std::isfinite(*v) || *v < 0)
                    fail(line(value), at, "must be a real number, 0 or more");
                char text[64];
                // %.17g keeps enough digits to give back the same double: 1e-6 is written as
                // "9.9999999999999995e-07".
                std::snprintf(text, sizeof text, "%.17g", *v);
                options.push_back("--" + k + "=" + text);
            } else if (k == "ignore_case") {
                const auto b = value.value<bool>();
                if (!value.is_boolean() || !b) fail(line(value), at, "must be true or false");
                if (*b) options.push_back("--ignore-case");
            } else {
                fail(line(value), at, "unknown key (expected mode, abs, rel or ignore_case)");
            }
        }
        const auto has = [&](const std::string& prefix) {
            // rfind(prefix, 0) matches only at the start, so has("--abs") is true for "--abs=1".
            return std::any_of(options.begin(), options.end(), [&](const std::string& o) { return o.rfind(prefix, 0) == 0; });
        };
        // With no mode key neither lines nor bytes is present, so abs and rel pass; they are taken
        // to apply to the tokens mode.
        if ((has("--abs") || has("--rel")) && (has("--mode=lines") || has("--mode=bytes")))
            fail(line(n), key, "abs and rel compare numbers in the tokens mode only");
        if (has("--ignore-case") && has("--mode=bytes")) fail(line(n), key, "ignore_case does not go with the bytes mode");
        return options;
    }

    // checker_limits = { cpu_ms = 5000, wall_ms = 20000, memory_mib = 512, output_kib = 1024 }
    void checker_limits(const toml::node& n, const std::string& key, CheckerLimits& into) const {
        struct Row {
            const char* key;
            int64_t CheckerLimits::*field;
            int64_t most;
        };
        static constexpr Row ROWS[] = {{"cpu_ms", &CheckerLimits::cpu_ms, 600000},
                                       {"wall_ms", &CheckerLimits::wall_ms, 3600000},
                                       {"memory_mib", &CheckerLimits::memory_mib, 65536},
                                       {"output_kib", &CheckerLimits::output_kib, 1048576}};
        for (const auto& [name, value] : table(n, key)) {
            const std::string k(name.str()), at = key + "." + k;
            const Row* row = nullptr;
            for (const Row& r : ROWS)
                if (k == r.key) row = &r;
            if (!row) fail(line(value), at, "unknown key (expected cpu_ms, wall_ms, memory_mib or output_kib)");
            // Within what the runner, which runs the checker, takes of the same limit.
            const kit::LimitInfo& runner = *kit::find_limit(k);
            // The range is the narrower of this table's cap and the runner's range, never below 1:
            // cpu_ms may go up to 600000 only if the runner takes that much.
            const int64_t least = std::max<int64_t>(1, runner.min), most = std::min(row->most, runner.max);
            const auto v = value.value<int64_t>();
            if (!value.is_integer() || !v || *v < least || *v > most)
                fail(line(value), at, "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
            // The member pointer writes the matched field; a key that is not given keeps
            // CheckerLimits' default.
            into.*(row->field) = *v;
        }
    }

    std::string shown_;
};

}  // namespace

std::string task_key(const std::string& name) {
    // Bare only when every byte is a letter, digit, "_" or "-"; an empty name is never bare and is
    // quoted as tasks."".
    bool bare = !name.empty();
    for (unsigned char c : name) bare = bare && (std::isalnum(c) || c == '_' || c == '-');
    if (bare) return "tasks." + name;
    // Quoted as TOML writes a key: control bytes escaped, so that a message shows them.
    std::string q = "tasks.\"";
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            q += u;
            continue;
        }
        // A quote or backslash gets a backslash before it, so "a\"b" in the key reads back as a"b.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::vector<std::string> LimitSettings::runner_args() const {
    std::vector<std::string> args;
    // A limit with no value is left out, so the runner uses its own default; each set one adds its
    // option and then its value as two arguments.
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) continue;
        args.push_back(kit::LIMITS[i].option);
        args.push_back(std::to_string(*values[i]));
    }
    return args;
}

const TaskConfig* Config::find(const std::string& name) const {
    // A linear search that returns the first task with that name, or nullptr when no task has it.
    for (const TaskConfig& t : tasks)
        if (t.name == name) return &t;
    return nullptr;
}

// A fresh Reader per call; its only state is the shown name used in messages.
Config read_config(const std::filesystem::path& path, const std::string& shown) { return Reader(shown).read(path); }

}  // namespace contest
