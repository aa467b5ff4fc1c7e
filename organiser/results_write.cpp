/*
 * Gives the results' language table and the words shared by the pages, CSV and JSON, and writes
 * every results file. texts_of, test_outcome and cell_mark turn a result into words. write_results
 * makes the two directories, then writes the private JSON, the CSV files in both separators, the
 * published JSON, each contestant's page, the print page and the ranking. It also removes the
 * pages of contestants no longer in the results.
 */
#include "results_write.h"

#include "atomic_file.h"

namespace contest {

// This assumes the default language has a table, since the second texts_for result is dereferenced
// without a check.
const Texts& texts_of(const Results& r) {
    const Texts* t = texts_for(r.contest.language);
    return t ? *t : *texts_for(DEFAULT_LANGUAGE);
}

// Without a run record the test's time decides: zero or more means the run ended normally, and a
// negative time that outcome::find knows is a runner code. Anything else reads as not run.
std::string test_outcome(const Texts& t, const TestResult& test) {
    if (test.run) return outcome_text(t, test.run->code, test.run->signal, test.run->exit_status);
    if (test.time >= 0) return std::string(t.ok);
    if (const auto o = outcome::find(test.time)) return outcome_text(t, o->code, std::nullopt, std::nullopt);
    return std::string(t.not_run);
}

// The marks are joined after the points, as in "40 (stale, not regraded)". No marks gives an empty
// string, which the ranking shows as plain points.
std::string cell_mark(const Texts& t, const TaskResult& task) {
    if (task.state != kit::TaskState::GRADED) return std::string(state_text(t, task.state));
    std::vector<std::string_view> marks;
    if (task.stale) marks.push_back(t.stale);
    if (!task.regrade_problem.empty()) marks.push_back(t.not_regraded);
    if (task.no_sandbox) marks.push_back(t.no_sandbox);
    if (marks.empty()) return "";
    std::string cell = std::to_string(task.points) + " (";
    for (size_t i = 0; i < marks.size(); ++i) cell += (i ? ", " : "") + std::string(marks[i]);
    return cell + ")";
}

std::string contestant_page_path(const ContestantResult& c) { return "contestants/" + std::to_string(c.number) + ".html"; }

namespace {

void make_directory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error(dir.string() + ": cannot be made: " + ec.message());
}

void write_json(const std::filesystem::path& path, const Results& r, Audience audience) {
    // The JSON is streamed piece by piece into the file, and commit is what replaces the old file.
    AtomicFile file(path);
    results_json(r, audience, [&](std::string_view text) { file.write(text); });
    file.commit();
}

// Pages of contestants who are no longer there.
void remove_other_pages(const std::filesystem::path& dir, const Results& r) {
    // Errors in listing or removing are ignored; only .html files whose name is no current
    // contestant's number are removed.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        bool ours = false;
        for (const auto& c : r.contestants) ours = ours || e.path().filename() == std::to_string(c.number) + ".html";
        if (!ours && e.path().extension() == ".html") std::filesystem::remove(e.path(), ec);
    }
}

}  // namespace

// results.html is written last, after the contestant pages and print page it links to; an
// exception from any step stops the later ones.
void write_results(const Layout& layout, const Results& r) {
    const std::filesystem::path out = layout.results(), mine = layout.scratch() / "private";
    make_directory(out / "contestants");
    make_directory(mine);
    write_json(mine / "results.json", r, Audience::PRIVATE);
    for (const auto& [name, separator] : {std::pair{"", ','}, std::pair{"_semicolon", ';'}}) {
        write_atomically(out / ("ranking" + std::string(name) + ".csv"), ranking_csv(r, separator));
        write_atomically(out / ("details" + std::string(name) + ".csv"), details_csv(r, separator));
    }
    write_json(out / "results.json", r, Audience::PUBLISHED);
    for (size_t i = 0; i < r.contestants.size(); ++i)
        write_atomically(out / contestant_page_path(r.contestants[i]), contestant_page(r, i));
    remove_other_pages(out / "contestants", r);
    write_atomically(out / "print.html", print_page(r));
    write_atomically(out / "results.html", ranking_page(r));
}

}  // namespace contest
