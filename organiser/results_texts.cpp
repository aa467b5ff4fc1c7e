/*
 * Holds one constant table of texts per language and the lookups that turn states, run outcomes
 * and dates into that language's words. texts_for finds a table by its code in LANGUAGES, and
 * language_codes lists those codes for messages. state_text and outcome_text only pick fields of
 * the table they are given. date_text rewrites a YYYY-MM-DD date by following the table's date
 * pattern.
 */
#include "results_texts.h"

#include <cstring>
#include <regex>

namespace contest {

namespace {

// The date pattern "Y. M D." turns 2025-03-08 into "2025. március 8."; characters other than Y, M
// and D are copied as they stand.
constexpr Texts HUNGARIAN{
    .code = "hu",
    .collation = "hu",
    .results = "Eredmények",
    .place = "Helyezés",
    .contestant = "Versenyző",
    .total = "Összesen",
    .max = "Maximum",
    .task = "Feladat",
    .test = "Teszt",
    .state = "Állapot",
    .outcome = "Futás",
    .time_ms = "Idő (ms)",
    .cpu_ms = "CPU-idő (ms)",
    .wall_ms = "Valós idő (ms)",
    .memory_kib = "Memória (KiB)",
    .criterion = "Szempont",
    .grade = "Értékelés",
    .points = "Pont",
    .message = "Üzenet",
    .to_ranking = "Rangsor",
    .print_all = "Minden versenyző nyomtatásra",
    .updated = "Frissítve",
    .provisional = "Ideiglenes eredmények: az értékelés még tart.",
    .graded = "értékelve",
    .failed = "értékelési hiba",
    .failed_note = "Ezt a feladatot nem sikerült értékelni; a szervezők vizsgálják.",
    .stale = "elavult",
    .stale_note = "elavult: a program, a tesztek vagy a beállítások változása előtt értékelve; újraértékelésre vár",
    .no_program = "nincs program",
    .not_graded = "nincs értékelve",
    .compile_error = "fordítási hiba",
    .compiler_said = "A fordító üzenete:",
    .not_regraded = "újraértékelése nem sikerült",
    .not_regraded_note = "az utolsó újraértékelés nem sikerült (nem a versenyző hibájából): a pontok a korábbi értékelésből valók",
    .no_sandbox = "homokozó nélkül futott",
    .ok = "rendben lefutott",
    .not_run = "nem futott",
    .time_limit = "időkorlát túllépve",
    .wall_limit = "valósidő-korlát túllépve",
    .memory_limit = "memóriakorlát túllépve",
    .output_limit = "kimeneti korlát túllépve",
    .runtime_error = "futási hiba",
    .sandbox_failure = "a futtatókörnyezet hibája",
    .signal = "jelzés",
    .exit_code = "kilépési kód",
    .months = {"január", "február", "március", "április", "május", "június", "július", "augusztus", "szeptember",
               "október", "november", "december"},
    .date = "Y. M D.",
};

// The date pattern "D M Y" turns 2025-03-08 into "8 March 2025".
constexpr Texts ENGLISH{
    .code = "en",
    .collation = "en",
    .results = "Results",
    .place = "Place",
    .contestant = "Contestant",
    .total = "Total",
    .max = "Maximum",
    .task = "Task",
    .test = "Test",
    .state = "State",
    .outcome = "Run",
    .time_ms = "Time (ms)",
    .cpu_ms = "CPU time (ms)",
    .wall_ms = "Wall time (ms)",
    .memory_kib = "Memory (KiB)",
    .criterion = "Criterion",
    .grade = "Grade",
    .points = "Points",
    .message = "Message",
    .to_ranking = "Ranking",
    .print_all = "All contestants for printing",
    .updated = "Updated",
    .provisional = "Provisional results: grading is still going on.",
    .graded = "graded",
    .failed = "grading failed",
    .failed_note = "This task could not be graded; the organisers are looking into it.",
    .stale = "stale",
    .stale_note = "stale: graded before its program, tests or settings changed; to be graded again",
    .no_program = "no program",
    .not_graded = "not graded",
    .compile_error = "compile error",
    .compiler_said = "The compiler said:",
    .not_regraded = "not regraded",
    .not_regraded_note = "its last grading failed (not for the contestant's fault): the points are the earlier grading's",
    .no_sandbox = "run without the sandbox",
    .ok = "ended normally",
    .not_run = "not run",
    .time_limit = "time limit exceeded",
    .wall_limit = "wall time limit exceeded",
    .memory_limit = "memory limit exceeded",
    .output_limit = "output limit exceeded",
    .runtime_error = "run-time error",
    .sandbox_failure = "sandbox failure",
    .signal = "signal",
    .exit_code = "exit code",
    .months = {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
               "November", "December"},
    .date = "D M Y",
};

// The order here is the order texts_for searches and the order language_codes lists, "hu, en".
constexpr const Texts* LANGUAGES[] = {&HUNGARIAN, &ENGLISH};

std::string s(std::string_view v) { return std::string(v); }

}  // namespace

// The code must match exactly; an unknown code gives nullptr, which texts_of replaces with the
// default language.
const Texts* texts_for(std::string_view code) {
    for (const Texts* t : LANGUAGES)
        if (t->code == code) return t;
    return nullptr;
}

std::string language_codes() {
    std::string out;
    for (const Texts* t : LANGUAGES) out += (out.empty() ? "" : ", ") + s(t->code);
    return out;
}

// Each state has a case; the empty return is reached only by a value outside the enumeration.
std::string_view state_text(const Texts& t, kit::TaskState state) {
    switch (state) {
        case kit::TaskState::GRADED: return t.graded;
        case kit::TaskState::NO_PROGRAM: return t.no_program;
        case kit::TaskState::FAILED: return t.failed;
        case kit::TaskState::NOT_GRADED: return t.not_graded;
        case kit::TaskState::COMPILE_ERROR: return t.compile_error;
    }
    return "";
}

// Every code except RUNTIME_ERROR returns its phrase at once. A run-time error names the signal if
// there is one, else the exit status, else neither.
std::string outcome_text(const Texts& t, outcome::Code code, std::optional<int> signal, std::optional<int> exit_status) {
    switch (code) {
        case outcome::OK: return s(t.ok);
        case outcome::TIME_LIMIT: return s(t.time_limit);
        case outcome::WALL_LIMIT: return s(t.wall_limit);
        case outcome::MEMORY_LIMIT: return s(t.memory_limit);
        case outcome::OUTPUT_LIMIT: return s(t.output_limit);
        case outcome::SANDBOX_FAILURE: return s(t.sandbox_failure);
        case outcome::RUNTIME_ERROR: break;
    }
    if (signal) {
        // sigabbrev_np gives the name without its "SIG" prefix, or null for an unknown signal, in
        // which case only the number is shown, as in "run-time error (signal: 11, SIGSEGV)".
        const char* abbrev = sigabbrev_np(*signal);
        return s(t.runtime_error) + " (" + s(t.signal) + ": " + std::to_string(*signal) + (abbrev ? ", SIG" + s(abbrev) : "") + ")";
    }
    // For example "run-time error (exit code: 1)".
    if (exit_status) return s(t.runtime_error) + " (" + s(t.exit_code) + ": " + std::to_string(*exit_status) + ")";
    return s(t.runtime_error);
}

// The whole text must match; the year is kept as typed, while the day loses any leading zero
// through stoi and to_string, so "08" becomes 8.
std::string date_text(const Texts& t, const std::string& date) {
    static const std::regex ymd("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    std::smatch m;
    if (!std::regex_match(date, m, ymd)) return date;
    const int month = std::stoi(m[2]), day = std::stoi(m[3]);
    // Only ranges are checked, not the days of each month, so 2025-02-31 is still written out as a
    // date.
    if (month < 1 || month > 12 || day < 1 || day > 31) return date;
    std::string out;
    for (char c : t.date)
        out += c == 'Y' ? m[1].str() : c == 'M' ? s(t.months[month - 1]) : c == 'D' ? std::to_string(day) : std::string(1, c);
    return out;
}

}  // namespace contest
