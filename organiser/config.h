// contest.toml: per task the checker that grades it, the runner's limits and
// an optional model solution; limits under [limits] hold for every task.
//
//   [contest]
//   name = "Regional round"
//   date = 2025-03-08
//   language = "hu"
//   [limits]
//   cpu_ms = 1000
//   [tasks.answer]
//   checker = "chk_answer"
//   model = "models/answer.exe"
//   wall_ms = 5000
//   [tasks.sum]
//   checker = "chk_compare"
//   compare = { mode = "tokens", abs = 1e-6 }
//   [tasks.path]
//   checker_program = "checkers/path_check.py"
//   protocol = "kattis"
//   checker_limits = { cpu_ms = 5000 }
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run_limits.h"

namespace contest {

// A configuration problem; what() names the file, the line where known and the key.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The runner's limits a task sets, in the order of kit::LIMITS; an absent
// one is left to the runner's default.
struct LimitSettings {
    std::array<std::optional<int64_t>, std::size(kit::LIMITS)> values;

    // The runner's options for these limits: {"--cpu-ms", "1000", ...}.
    std::vector<std::string> runner_args() const;
};

// A language the contest compiles: the source a contestant hands in for a
// task, the compile command, and for an interpreted language how its
// program is run. In the commands {source} and {program} stand for the
// source's and the program's names in the compiler's working directory.
struct Language {
    std::string name;
    std::string source;                // "{task}.cpp"
    std::vector<std::string> compile;  // argv[0] an absolute path
    std::vector<std::string> run;      // an interpreter and at most one argument; empty for a compiled program
    int line = 0;                      // of its table in contest.toml; 0 for a shipped default
    int compile_line = 0, run_line = 0;  // of its compile and run keys; 0 for a shipped default

    // The source's file name for the task.
    std::string source_for(const std::string& task) const;
};

// How contestants' sources are compiled: [compile] and [languages.<name>].
struct CompileConfig {
    std::vector<Language> languages;  // in the order of the file, after the shipped defaults it keeps
    bool run_executable = false;      // a <task>.exe handed in beside a source is run, not the source compiled
    kit::RunLimits limits;            // the compiler's limits
};

// How an organiser's checker program is started and what its exit status means.
enum class Protocol {
    TESTLIB,  // checker <input> <output> <answer>; 0 accepted, 1 wrong, 2 presentation, 3 failed; message on stderr
    KATTIS,   // validator <input> <answer> <feedback dir> < output; 42 accepted, 43 wrong; feedback/judgemessage.txt
};

// The limits an organiser's checker runs with, per test.
struct CheckerLimits {
    int64_t cpu_ms = 10000;
    int64_t wall_ms = 30000;
    int64_t memory_mib = 1024;
    int64_t output_kib = 1024;  // standard output, standard error (its first 64 KiB tell), what it writes (its feedback)
};

struct TaskConfig {
    std::string name;
    int line = 0;  // of the task's table in contest.toml
    std::string checker;  // a kit checker's name or path; for an organiser's checker its program's path
    int checker_line = 0;
    std::string checker_key = "checker";  // the key that named it, for messages
    std::vector<std::string> checker_options;  // a kit checker's options, before its arguments (chk_compare's)
    std::optional<Protocol> protocol;          // set for an organiser's checker
    std::vector<std::string> checker_args;     // an organiser's checker's arguments after the protocol's
    CheckerLimits checker_limits;
    std::optional<std::string> model;  // relative to the contest directory
    int model_line = 0;
    LimitSettings limits;  // [limits] with the task's own keys over them
    CompileConfig compiling;  // the contest's languages, the same for every task
};

// [contest]: what the published results say of the contest, and in which language.
struct ContestInfo {
    std::string name;              // the pages' title; none when empty
    std::string date;              // as typed; a TOML date as YYYY-MM-DD
    std::string language = "hu";  // of the published results: a code of results_texts.h
};

struct Config {
    std::string shown;  // "contest.toml", for messages
    ContestInfo contest;
    std::vector<TaskConfig> tasks;  // in the order of the file

    const TaskConfig* find(const std::string& name) const;
};

// The task's table as a key path for messages: tasks.answer, tasks."my task".
std::string task_key(const std::string& name);

// Reads and checks the configuration. Throws ConfigError for a file that is
// missing or malformed, an unknown key, a value of the wrong type or range,
// or a task without a checker.
Config read_config(const std::filesystem::path& path, const std::string& shown);

// The shipped languages (C, C++, Python 3) and the compiler's default limits.
CompileConfig default_compiling();

}  // namespace contest
