// The results written out. Published, in results/ (what a contestant may
// see: no standard error, no path of the grading machine):
//   results.html             the ranking, linking each contestant's page
//   contestants/<n>.html     one contestant's every task and test
//   print.html               every contestant, one to a printed page
//   ranking.csv, details.csv                    UTF-8 with a byte order mark, commas
//   ranking_semicolon.csv, details_semicolon.csv  the same with semicolons
//   results.json             the results as data
// The organiser's alone, in .contest/private/: results.json with every run's
// standard error and why a unit failed. Each file is replaced whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "layout.h"
#include "results.h"
#include "results_texts.h"

namespace contest {

// The table of the results' language.
const Texts& texts_of(const Results& r);

// The outcome of a test in words: the runner's record, else the code the
// grade file holds for its time.
std::string test_outcome(const Texts& t, const TestResult& test);

// A task's cell when not graded as usual: its state in words, the points
// marked stale; empty for points that count as they are.
std::string cell_mark(const Texts& t, const TaskResult& task);

// The ranking: place, contestant, a column per task, total, max; a task's
// cell is its points or its mark. Headings in the results' language, CR LF,
// a byte order mark first.
std::string ranking_csv(const Results& r, char separator);
// A row per contestant, task, test and criterion: state, grade, points,
// max, message, time, outcome in words, CPU and wall time, peak memory.
std::string details_csv(const Results& r, char separator);

// Published: what a contestant may see. Private: the runs' standard error
// and why a unit failed too.
enum class Audience { PUBLISHED, PRIVATE };
// results.json for the audience, handed to take a piece at a time as it is made.
void results_json(const Results& r, Audience audience, const std::function<void(std::string_view)>& take);

// The pages: self-contained, no script, open from the disk.
std::string ranking_page(const Results& r);
std::string contestant_page(const Results& r, size_t index);
std::string print_page(const Results& r);
// The contestant's page, relative to results/.
std::string contestant_page_path(const ContestantResult& c);

// Writes every file; throws std::runtime_error.
void write_results(const Layout& layout, const Results& r);

}  // namespace contest
