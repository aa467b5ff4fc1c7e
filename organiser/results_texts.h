// Every text the published results hold (pages and spreadsheets), one table
// per language. The organiser's terminal stays English; these are what the
// contestants and their teachers read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "outcome.h"
#include "unit_states.h"

namespace contest {

struct Texts {
    std::string_view code;        // "hu": contest.toml's language, the pages' lang attribute
    std::string_view collation;   // the ICU locale that orders equal totals by name
    // Headings and links
    std::string_view results, place, contestant, total, max, task, test, state, outcome, time_ms, cpu_ms, wall_ms,
        memory_kib, criterion, grade, points, message, to_ranking, print_all, updated;
    // Provisional results, while a grade goes on
    std::string_view provisional;
    // What a task's cell holds when it was not graded as usual
    std::string_view graded, failed, failed_note, stale, stale_note, no_program, not_graded, compile_error, compiler_said,
        not_regraded, not_regraded_note, no_sandbox;
    // Outcomes of one run
    std::string_view ok, not_run, time_limit, wall_limit, memory_limit, output_limit, runtime_error, sandbox_failure,
        signal, exit_code;
    std::string_view months[12];
    std::string_view date;  // the order of a date's parts: Y year, M month's name, D day ("D M Y")
};

// The table of a language code; none for a language without one.
const Texts* texts_for(std::string_view code);

// The language codes that have a table: "hu, en", for messages.
std::string language_codes();

inline constexpr std::string_view DEFAULT_LANGUAGE = "hu";

// A state of a task's cell in words.
std::string_view state_text(const Texts& t, kit::TaskState s);

// The outcome of a run in words: the runner's code, and for a run-time error
// the signal that ended it ("run-time error (signal 11, SIGSEGV)") or the
// exit code it ended with.
std::string outcome_text(const Texts& t, outcome::Code code, std::optional<int> signal, std::optional<int> exit_status);

// A date of contest.toml as the language writes it ("2025. március 8.",
// "8 March 2025"); text that is not a date YYYY-MM-DD is kept as typed.
std::string date_text(const Texts& t, const std::string& date);

}  // namespace contest
