#include "compiler_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "languages.h"
#include "submission.h"

namespace contest {

namespace {

namespace fs = std::filesystem;

constexpr size_t USES_NAMED = 3;  // the uses a problem names; the rest are counted

// Why the program cannot be run by the unprivileged user the sandbox runs
// it as; empty when it can.
std::string why_not_runnable(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such file" : std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (!(st.st_mode & S_IXOTH)) return "not executable by every user (the sandbox runs it as an unprivileged one)";
    return "";
}

// "the model solution of task sum, ann/sum, bob/sum and 2 more"
std::string uses_text(const std::vector<std::string>& uses) {
    std::string s;
    for (size_t i = 0; i < uses.size() && i < USES_NAMED; ++i)
        s += (i == 0 ? "" : i + 1 == uses.size() ? " and " : ", ") + uses[i];
    if (uses.size() > USES_NAMED) s += " and " + std::to_string(uses.size() - USES_NAMED) + " more";
    return s;
}

// What uses each language, by its name: model solutions and contestants' units.
std::map<std::string, std::vector<std::string>> uses_of_languages(const Session& s) {
    std::map<std::string, std::vector<std::string>> uses;
    for (const TaskConfig& t : s.config.tasks)
        if (t.model)
            if (const Language* l = language_of(t.compiling, t.name, fs::path(*t.model).filename().string()))
                uses[l->name].push_back("the model solution of task " + t.name);
    for (const std::string& who : s.layout.contestant_names())
        for (const TaskConfig& t : s.config.tasks)
            if (const Language* l = find_submission(contestant_unit(s.layout, who, t, nullptr, false)).language)
                uses[l->name].push_back(who + "/" + t.name);
    return uses;
}

}  // namespace

std::vector<std::string> compiler_problems(const Session& s) {
    std::vector<std::string> problems;
    const auto uses = uses_of_languages(s);
    // Every task has a copy of the contest's languages: the first task's are all of them.
    if (s.config.tasks.empty()) return problems;
    for (const Language& l : s.config.tasks.front().compiling.languages) {
        const auto used = uses.find(l.name);
        if (used == uses.end()) continue;
        struct Program {
            const char* key;
            const std::vector<std::string>* argv;
            int line;
            const char* does;
        };
        for (const Program& p : {Program{"compile", &l.compile, l.compile_line, "compiles"},
                                 Program{"run", &l.run, l.run_line, "runs"}}) {
            if (p.argv->empty()) continue;
            const std::string why = why_not_runnable(p.argv->front());
            if (why.empty()) continue;
            const std::string key = "languages." + l.name + "." + p.key;
            const std::string at = p.line > 0 ? s.config.shown + ": line " + std::to_string(p.line) + ": " + key
                                              : s.config.shown + ": " + key + " (a shipped default)";
            problems.push_back(at + ": " + p.argv->front() + ": " + why + "; it " + p.does + " " +
                               uses_text(used->second));
        }
    }
    return problems;
}

}  // namespace contest
