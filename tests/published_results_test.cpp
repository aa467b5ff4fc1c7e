// The published results in-process: names in the order of the results'
// language, and the spreadsheet cells of tasks not graded as usual.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collation.h"
#include "results.h"
#include "results_write.h"

namespace {

using contest::ContestantResult;

ContestantResult contestant(const std::string& name, long total) {
    ContestantResult c;
    c.name = name;
    c.total = total;
    return c;
}

std::vector<std::string> ranked(const std::vector<std::string>& names, const char* locale) {
    std::vector<ContestantResult> cs;
    for (const std::string& n : names) cs.push_back(contestant(n, 10));
    contest::rank(cs, locale);
    std::vector<std::string> out;
    for (const auto& c : cs) out.push_back(c.name);
    return out;
}

// Equal totals are listed by name: Hungarian has its own letters (cs, dz,
// gy, ly, ny, sz, ty, zs are one letter each; ö and ü follow o and u;
// accents differ only when all else is alike), English its own.
TEST(PublishedResults, EqualTotalsAreListedInTheLanguagesCollation) {
    const std::vector<std::string> hungarian{"Ádám", "Cecília", "Czakó", "Csaba", "Dénes", "Éva", "Kovács",
                                             "Nagy", "Nyúl", "Olga", "Ödön", "Sándor", "Szabó", "Zoltán", "Zsófia"};
    std::vector<std::string> shuffled(hungarian.rbegin(), hungarian.rend());
    EXPECT_EQ(ranked(shuffled, "hu"), hungarian);
    EXPECT_EQ(ranked({"Zsófia", "Csaba", "Czakó", "Éva", "Kovács"}, "en"),
              (std::vector<std::string>{"Csaba", "Czakó", "Éva", "Kovács", "Zsófia"}));
    // Bytes of no valid UTF-8 rank too, after their name made valid.
    EXPECT_EQ(ranked({"b", "a\xFF", "a"}, "hu"), (std::vector<std::string>{"a", "a\xFF", "b"}));
}

TEST(PublishedResults, EqualTotalsShareAPlace) {
    std::vector<ContestantResult> cs{contestant("c", 5), contestant("a", 9), contestant("b", 5), contestant("d", 1)};
    contest::rank(cs, "hu");
    std::vector<std::pair<std::string, int>> got;
    for (const auto& c : cs) got.emplace_back(c.name, c.place);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"c", 2}, {"d", 4}}));
}

contest::TaskResult task(kit::TaskState state, bool stale, long points) {
    contest::TaskResult t;
    t.state = state;
    t.stale = stale;
    t.points = points;
    t.max = 5;
    return t;
}

// A spreadsheet user tells a 0 earned from a cell that was not graded as
// usual: each such cell holds its state in words, a stale one its points so marked.
TEST(PublishedResults, CellsNotGradedAsUsualAreMarkedInTheSpreadsheets) {
    contest::Results r;
    r.contest.language = "en";
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) r.tasks.push_back(contest::TaskInfo{name, "chk_answer", 1, 1, 5, {{5}}});
    ContestantResult c = contestant("ann", 3);
    c.place = 1;
    c.max = 30;
    using S = kit::TaskState;
    for (const auto& [state, stale, points] : {std::tuple{S::GRADED, false, 0}, std::tuple{S::GRADED, true, 3},
                                                std::tuple{S::FAILED, false, 0}, std::tuple{S::NO_PROGRAM, false, 0},
                                                std::tuple{S::NOT_GRADED, false, 0}, std::tuple{S::COMPILE_ERROR, false, 0}})
        c.tasks.push_back(task(state, stale, points));
    r.contestants = {c};
    const std::string csv = contest::ranking_csv(r, ';');
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "1;\"ann\";0;\"3 (stale)\";\"grading failed\";\"no program\";\"not graded\";\"compile error\";3;30\r\n");
    r.contest.language = "hu";
    const std::string hu = contest::ranking_csv(r, ',');
    EXPECT_EQ(hu.substr(hu.find("\r\n") + 2),
              "1,\"ann\",0,\"3 (elavult)\",\"értékelési hiba\",\"nincs program\",\"nincs értékelve\",\"fordítási hiba\",3,30\r\n");
}

}  // namespace
#endif
