// The languages of contest.toml and the compiler's settings:
//
//   [compile]                  # optional: the compiler's limits, and what a
//   cpu_ms = 10000             # <task>.exe handed in beside a source means
//   executable = "ignored"     # "ignored" (the source is compiled) or "run"
//
//   [languages.cpp]            # replaces the shipped C++; a new name adds a language
//   source = "{task}.cpp"
//   compile = ["/usr/bin/g++", "-std=c++20", "-O2", "-o", "{program}", "{source}"]
//   run = ["/usr/bin/python3"] # interpreted languages only: the program is the source run by it
#pragma once

#include <string>
#include <vector>

#include <toml++/toml.h>

#include "config.h"

namespace contest {

// Reads [compile] and [languages.*] over the shipped defaults. Throws ConfigError.
CompileConfig read_compiling(const toml::table& top, const std::string& shown);

// A name as the compiler is given it: one that begins with a dash gets "./" before it.
std::string as_argument(const std::string& name);

// The language whose source for the task has this file name, if any.
const Language* language_of(const CompileConfig& c, const std::string& task, const std::string& file_name);

// The compile command with {source} and {program} put in.
std::vector<std::string> compile_argv(const Language& l, const std::string& source, const std::string& program);

}  // namespace contest
