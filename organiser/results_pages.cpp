// The results pages: the ranking (small: a row per contestant), a page per
// contestant holding that contestant's results alone, and every contestant
// one to a printed page. Plain HTML, the style sheet inline, no script.
#include "results_html.h"
#include "results_write.h"

namespace contest {

namespace {

using html::esc;

// The language tables hold string_views; esc takes a std::string.
std::string text(std::string_view s) { return esc(std::string(s)); }

// Three cases in turn. An ungraded state shows its words, in red for a failed grade and grey
// otherwise. A graded task whose regrade failed or that ran without the sandbox shows its mark in
// the failed colour, such as "40 (not regraded)". Otherwise the points are shown, with an asterisk
// when stale and in green at full marks.
std::string task_cell(const Texts& tx, const TaskResult& t) {
    const std::string mark = esc(cell_mark(tx, t));
    switch (t.state) {
        case kit::TaskState::FAILED: return "<td class=\"failed\">" + mark + "</td>";
        case kit::TaskState::NOT_GRADED:
        case kit::TaskState::NO_PROGRAM:
        case kit::TaskState::COMPILE_ERROR: return "<td class=\"none\">" + mark + "</td>";
        case kit::TaskState::GRADED: break;
    }
    // This check comes before the stale one, so a stale task that also has one of these problems
    // shows the full mark text rather than the asterisk.
    if (!t.regrade_problem.empty() || t.no_sandbox) return "<td class=\"n failed\">" + mark + "</td>";
    if (t.stale) return "<td class=\"n stale\">" + std::to_string(t.points) + "*</td>";
    return "<td class=\"n" + std::string(t.points == t.max ? " right" : "") + "\">" + std::to_string(t.points) + "</td>";
}

// any_stale records whether some cell got an asterisk, so that the footnote explaining it is
// printed only when needed.
std::string ranking_table(const Results& r) {
    const Texts& tx = texts_of(r);
    std::string h = "<table id=\"ranking\">\n<thead><tr><th>" + text(tx.place) + "</th><th>" + text(tx.contestant) + "</th>";
    for (const auto& t : r.tasks) h += "<th>" + html::name(t.name) + " (" + std::to_string(t.max) + ")</th>";
    h += "<th>" + text(tx.total) + "</th></tr></thead>\n<tbody>\n";
    bool any_stale = false;
    for (const ContestantResult& c : r.contestants) {
        // A row whose total equals its maximum gets class full, which the style sheet uses to
        // colour its total cell.
        h += "<tr" + std::string(c.total == c.max ? " class=\"full\"" : "") + "><td class=\"n\">" + std::to_string(c.place) +
             "</td><td><a href=\"" + contestant_page_path(c) + "\">" + html::name(c.name) + "</a></td>";
        // The comma operator appends the cell and updates the stale flag in one statement.
        for (const auto& t : c.tasks) h += task_cell(tx, t), any_stale = any_stale || t.stale;
        h += "<td class=\"n total\">" + std::to_string(c.total) + " / " + std::to_string(c.max) + "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n";
    if (any_stale) h += "<p class=\"note\">* " + text(tx.stale_note) + "</p>\n";
    return h;
}

}  // namespace

std::string ranking_page(const Results& r) {
    const Texts& tx = texts_of(r);
    std::string h = html::head(r, html::contest_title(r)) + "<h1>" + esc(html::contest_title(r)) + "</h1>\n";
    if (!r.contest.date.empty()) h += "<p class=\"date\">" + esc(date_text(tx, r.contest.date)) + "</p>\n";
    // print.html is written next to results.html by write_results, so this relative link opens the
    // print page.
    h += "<nav><a href=\"print.html\">" + text(tx.print_all) + "</a></nav>\n";
    return h + ranking_table(r) + html::foot();
}

std::string contestant_page(const Results& r, size_t index) {
    const Texts& tx = texts_of(r);
    // A title holds no elements: the name is isolated by FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
    const std::string title = "\u2068" + utf8(r.contestants[index].name) + "\u2069 – " + html::contest_title(r);
    // The page lives in contestants/, so the ranking is one directory up.
    return html::head(r, title) + "<nav><a href=\"../results.html\">" + text(tx.to_ranking) + "</a></nav>\n" +
           html::contestant_body(r, index, 1) + html::foot();
}

// Each contestant gets a section, and the print style starts each section after the first on a new
// sheet.
std::string print_page(const Results& r) {
    std::string h = html::head(r, html::contest_title(r));
    for (size_t i = 0; i < r.contestants.size(); ++i)
        h += "<section class=\"contestant\">\n" + html::contestant_body(r, i, 2) + "</section>\n";
    return h + html::foot();
}

}  // namespace contest
