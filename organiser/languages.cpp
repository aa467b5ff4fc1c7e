/*
 * Reads the compiler's settings from contest.toml over built-in defaults, and turns a language's
 * patterns into file names and compile commands. read_compiling starts from default_compiling;
 * [compile] overwrites single limits, and [languages.*] replaces a shipped language of the same
 * name or adds one. The first bad key is thrown as a ConfigError with its line. source_for fills a
 * source pattern with a task's name, language_of matches handed-in file names against those
 * patterns, and compile_argv fills a copy of the compile command.
 */
#include "languages.h"

#include <algorithm>

namespace contest {

namespace {

// Stands for the task's name in a source pattern: "{task}.cpp" for task add is "add.cpp".
constexpr const char* TASK = "{task}";

// The compiler's limits where contest.toml sets none: more room than a
// contestant's program gets, still bounded.
kit::RunLimits compile_limits() {
    // Starting from the runner's defaults leaves every limit not set here with a value; these give
    // 10 s of CPU, 30 s of wall time, 1024 MiB of memory, 64 MiB of output, 128 MiB of disk and 16
    // processes.
    kit::RunLimits l = kit::RunLimits::defaults();
    l.cpu_ms = 10000;
    l.wall_ms = 30000;
    l.memory_mib = 1024;
    l.output_kib = 65536;
    l.disk_kib = 131072;
    l.processes = 16;
    return l;
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    // Each new search starts after the text just put in, so a replacement that contains from is
    // not replaced again: "{task}" by "{task}x" in "{task}.c" gives "{task}x.c", then the search
    // from 7 finds nothing.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

class LanguageReader {
public:
    // shown is held by reference and used only in messages, so the reader must not outlive that
    // string; read_compiling keeps both within one call.
    explicit LanguageReader(const std::string& shown) : shown_(shown) {}

    CompileConfig read(const toml::table& top) const {
        CompileConfig c = default_compiling();
        if (const toml::node* n = top.get("compile")) compile(table(*n, "compile"), c);
        if (const toml::node* n = top.get("languages"))
            for (const auto& [key, node] : table(*n, "languages")) {
                Language l = language(std::string(key.str()), node);
                auto same = std::find_if(c.languages.begin(), c.languages.end(),
                                         [&](const Language& d) { return d.name == l.name; });
                // A language named like a shipped one takes its place and keeps its position; any
                // other name is appended, so the shipped ones are tried first by language_of.
                if (same != c.languages.end())
                    *same = std::move(l);
                else
                    c.languages.push_back(std::move(l));
            }
        return c;
    }

private:
    [[noreturn]] void fail(const toml::node& n, const std::string& key, const std::string& what) const {
        // A line of 0 means no source position is known, and the message then drops the "line N: "
        // part.
        const int line = static_cast<int>(n.source().begin.line);
        throw ConfigError(shown_ + ": " + (line > 0 ? "line " + std::to_string(line) + ": " : "") + key + ": " + what);
    }

    const toml::table& table(const toml::node& n, const std::string& key) const {
        if (!n.is_table()) fail(n, key, "must be a table");
        return *n.as_table();
    }

    std::string text(const toml::node& n, const std::string& key) const {
        if (!n.is_string() || n.value<std::string>()->empty()) fail(n, key, "must be a string, not empty");
        return *n.value<std::string>();
    }

    // An argument list whose first element is an absolute path.
    std::vector<std::string> command(const toml::node& n, const std::string& key) const {
        const toml::array* a = n.as_array();
        if (!a || a->empty()) fail(n, key, "must be a list of strings, the program's absolute path first");
        std::vector<std::string> argv;
        for (const toml::node& e : *a) {
            if (!e.is_string()) fail(n, key, "must be a list of strings");
            argv.push_back(*e.value<std::string>());
        }
        // An empty first element is refused here before its first character is read; "g++" fails,
        // "/usr/bin/g++" passes.
        if (argv.front().empty() || argv.front().front() != '/')
            fail(n, key, "the program \"" + argv.front() + "\" must be an absolute path (never found along PATH)");
        return argv;
    }

    void compile(const toml::table& t, CompileConfig& c) const {
        for (const auto& [key, node] : t) {
            const std::string k(key.str()), at = "compile." + k;
            if (k == "executable") {
                const std::string v = text(node, at);
                if (v != "ignored" && v != "run") fail(node, at, "must be \"ignored\" or \"run\"");
                c.run_executable = v == "run";
                continue;
            }
            const kit::LimitInfo* l = kit::find_limit(k);
            if (!l) fail(node, at, "unknown key (expected executable or a limit)");
            const auto v = node.value<int64_t>();
            // Only an integer node within the limit's range is taken; a quoted or fractional value
            // fails with the range in the message.
            if (!node.is_integer() || !v || !kit::in_range(*l, *v)) fail(node, at, "must be a whole number " + kit::range_text(*l));
            c.limits.*l->field = *v;
        }
    }

    Language language(const std::string& name, const toml::node& node) const {
        const std::string where = "languages." + name;
        Language l;
        l.name = name;
        l.line = static_cast<int>(node.source().begin.line);
        for (const auto& [key, value] : table(node, where)) {
            const std::string k(key.str()), at = where + "." + k;
            if (k == "source") {
                l.source = text(value, at);
                // The pattern must hold {task} and no '/', so the source lies directly in the
                // contestant's directory: "{task}.cpp" passes, "src/{task}.cpp" and "main.cpp"
                // fail.
                if (l.source.find(TASK) == std::string::npos || l.source.find('/') != std::string::npos)
                    fail(value, at, "must name a file of the contestant's directory after the task, like \"{task}.cpp\"");
            } else if (k == "compile") {
                l.compile = command(value, at);
                l.compile_line = static_cast<int>(value.source().begin.line);
            } else if (k == "run") {
                l.run = command(value, at);
                l.run_line = static_cast<int>(value.source().begin.line);
                if (l.run.size() > 2) fail(value, at, "an interpreter and at most one argument of it");
            } else {
                fail(value, at, "unknown key (expected source, compile or run)");
            }
        }
        // source and compile are required even when a shipped language is replaced, since l starts
        // empty: a table with only run fails instead of keeping the default's.
        if (l.source.empty()) fail(node, where + ".source", "missing: the source's name, like \"{task}.cpp\"");
        if (l.compile.empty()) fail(node, where + ".compile", "missing: the compile command, its program's absolute path first");
        return l;
    }

    const std::string& shown_;
};

}  // namespace

std::string Language::source_for(const std::string& task) const {
    std::string s = source;
    replace_all(s, TASK, task);
    return s;
}

CompileConfig default_compiling() {
    CompileConfig c;
    c.limits = compile_limits();
    c.languages = {
        {"c", "{task}.c", {"/usr/bin/gcc", "-std=gnu17", "-O2", "-static", "-o", "{program}", "{source}", "-lm"}, {}, 0, 0, 0},
        {"cpp", "{task}.cpp", {"/usr/bin/g++", "-std=c++20", "-O2", "-static", "-o", "{program}", "{source}"}, {}, 0, 0, 0},
        {"python", "{task}.py", {"/usr/bin/python3", "-m", "py_compile", "{source}"}, {"/usr/bin/python3"}, 0, 0, 0},
    };
    return c;
}

CompileConfig read_compiling(const toml::table& top, const std::string& shown) { return LanguageReader(shown).read(top); }

// "-x.c" becomes "./-x.c" so the compiler cannot take it for an option; any other name, the empty
// one too, is unchanged.
std::string as_argument(const std::string& name) { return !name.empty() && name.front() == '-' ? "./" + name : name; }

// The first language in list order wins; for task add, "add.py" gives python and "add.java"
// nullptr.
const Language* language_of(const CompileConfig& c, const std::string& task, const std::string& file_name) {
    for (const Language& l : c.languages)
        if (l.source_for(task) == file_name) return &l;
    return nullptr;
}

std::vector<std::string> compile_argv(const Language& l, const std::string& source, const std::string& program) {
    std::vector<std::string> argv = l.compile;
    for (std::string& a : argv) {
        // Every element is filled, so a placeholder inside a longer argument is replaced as well.
        replace_all(a, "{source}", as_argument(source));
        replace_all(a, "{program}", as_argument(program));
    }
    return argv;
}

}  // namespace contest
