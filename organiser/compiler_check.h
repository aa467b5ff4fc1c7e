// contest check: the programs of the languages in use are there. A language
// is in use when a task's model solution or a contestant's source handed in
// for a task is in it; its compiler (argv[0] of its compile command) and,
// for an interpreted language, its interpreter must then be executable
// files, or every such source would end as a compile error.
#pragma once

#include <string>
#include <vector>

#include "session.h"

namespace contest {

// One problem per program of a language in use that cannot be run, with
// contest.toml's line and key (or "a shipped default") and what uses it.
std::vector<std::string> compiler_problems(const Session& s);

}  // namespace contest
