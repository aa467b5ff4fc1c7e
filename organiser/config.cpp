#include "config.h"

#include "results_texts.h"

#include <toml++/toml.h>

#include "languages.h"
#include "test_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace contest {

namespace {

// The longest task name whose files' names (".unit" the longest suffix) fit a file name of 255 bytes.
constexpr size_t MAX_TASK_NAME = 255 - kit::LONGEST_SUFFIX;

bool plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= MAX_TASK_NAME;
}

class Reader {
public:
    explicit Reader(std::string shown) : shown_(std::move(shown)) {}

    Config read(const std::filesystem::path& path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) fail(0, "", "missing (the contest's configuration)");
        toml::table top;
        try {
            top = toml::parse_file(path.string());
        } catch (const toml::parse_error& e) {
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
                info.date = node.is_date() && d ? ymd.str() : text(node, at);
            } else if (k == "language") {
                info.language = text(node, at);
                if (!texts_for(info.language)) fail(line(node), at, "must be one of " + language_codes());
            } else {
                fail(line(node), at, "unknown key (expected name, date or language)");
            }
        }
        return info;
    }

    // A limit key of either table, in the runner's own range; false for a key that is none.
    bool limit(const std::string& k, const toml::node& n, const std::string& key, LimitSettings& into) const {
        for (size_t i = 0; i < std::size(kit::LIMITS); ++i) {
            const kit::LimitSpec& l = kit::LIMITS[i];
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
        for (size_t i = 0; i < std::size(kit::LIMITS); ++i)
            keys += (i == 0 ? "" : i + 1 == std::size(kit::LIMITS) ? " or " : ", ") + std::string(kit::LIMITS[i].key);
        return keys;
    }

    TaskConfig task(const toml::key& name, const toml::node& node, const LimitSettings& defaults) const {
        TaskConfig t;
        t.name = std::string(name.str());
        const std::string where = task_key(t.name);
        t.line = static_cast<int>(name.source().begin.line);
        if (!plain_file_name(t.name))
            fail(t.line, where,
                 "not a plain file name (no \"/\", not \".\" or \"..\", no NUL byte, at most " +
                     std::to_string(MAX_TASK_NAME) + " bytes): the task's files are named after it");
        t.limits = defaults;
        for (const auto& [key, value] : table(node, where)) {
            const std::string k(key.str());
            const std::string at = where + "." + k;
            if (k == "checker") {
                t.checker = text(value, at);
                t.checker_line = line(value);
            } else if (k == "model") {
                t.model = text(value, at);
                t.model_line = line(value);
            } else if (!limit(k, value, at, t.limits)) {
                fail(line(value), at, "unknown key (expected checker, model or a limit)");
            }
        }
        if (t.checker.empty()) fail(t.line, where + ".checker", "missing: the checker program that grades the task, e.g. \"chk_answer\"");
        return t;
    }

    std::string shown_;
};

}  // namespace

std::string task_key(const std::string& name) {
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
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::vector<std::string> LimitSettings::runner_args() const {
    std::vector<std::string> args;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) continue;
        args.push_back(kit::LIMITS[i].option);
        args.push_back(std::to_string(*values[i]));
    }
    return args;
}

const TaskConfig* Config::find(const std::string& name) const {
    for (const TaskConfig& t : tasks)
        if (t.name == name) return &t;
    return nullptr;
}

Config read_config(const std::filesystem::path& path, const std::string& shown) { return Reader(shown).read(path); }

}  // namespace contest
