/*
 * Builds the HTML pieces of the results pages as strings: escaping, direction-isolated names, the
 * page head with its inline style sheet, and one contestant's heading, tasks and tests.
 * contestant_body walks the contestant's tasks in order and pairs each with r.tasks at the same
 * index to get its criterion count. It hands each task to task_part, which adds the state notes
 * and, where there are tests, tests_table; tests_table draws one criterion_cell per criterion. The
 * heading level is passed down, so the same body serves a contestant's own page (level 1, tasks at
 * 2) and the print page (level 2, tasks at 3). Text from the results and the language tables goes
 * through esc or name before it enters the markup.
 */
#include "results_html.h"

#include "results_write.h"

namespace contest::html {

namespace {

// The pages' classes: right and wrong criterion cells, failed and stale task cells, and the green
// total of a full row. In print, the nav is hidden, colours are kept, rows and task headings are
// not split, and each contestant section after the first starts a new sheet.
const char STYLE[] = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
h1 { margin-bottom: 0.2em; }
.date { color: #555; margin-top: 0; }
.provisional { background: #fff3b0; border: 1px solid #d8b800; padding: 0.4em 0.8em; font-weight: bold; }
table { border-collapse: collapse; margin: 0.4em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.none { color: #777; }
td.o { white-space: nowrap; }
tr.full td.total { background: #d8f0d8; }
td.right { background: #e6f5e6; }
td.wrong { background: #fbe3e3; }
td.failed { background: #f7d0a0; }
td.stale { background: #fff3b0; }
h2.task, h3.task { font-size: 1.05em; margin: 0.8em 0 0.2em; }
.note { color: #a00; }
pre.compiler { background: #f4f4f4; padding: 0.4em; white-space: pre-wrap; }
@page { size: A4; margin: 12mm; }
@media print {
  body { margin: 0; font-size: 8.5pt; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  a { color: inherit; text-decoration: none; }
  nav { display: none; }
  table { margin: 0.2em 0 0.4em; }
  th, td { padding: 0.05em 0.35em; }
  tr { break-inside: avoid; }
  h2.task, h3.task { margin: 0.4em 0 0.1em; break-after: avoid; }
  section.contestant + section.contestant { break-before: page; }
}
)";

std::string num(long v) { return std::to_string(v); }
// A heading's opening "<h2" (its attributes follow) and its closing "</h2>".
std::string open_heading(int level) { return std::string("<h") += static_cast<char>('0' + level); }
// '0' + level is a digit only for levels 1 to 9; the callers here pass 1 to 3.
std::string close_heading(int level) { return (std::string("</h") += static_cast<char>('0' + level)) += '>'; }

// A grade of 1 colours the cell green and any other grade red; the cell reads, for example, "3/5 "
// followed by the escaped message.
std::string criterion_cell(const Criterion& c) {
    return "<td class=\"" + std::string(c.grade == 1 ? "right" : "wrong") + "\">" + num(c.points) + "/" + num(c.max) + " " +
           esc(c.message) + "</td>";
}

// The header has five fixed columns, then "criterion 1" up to "criterion crits", where crits is
// taken from the task rather than from each test, then points.
std::string tests_table(const Texts& tx, const TaskResult& t, int crits) {
    std::string h = "<table class=\"tests\">\n<tr><th>" + esc(std::string(tx.test)) + "</th><th>" + esc(std::string(tx.outcome)) +
                    "</th><th>" + esc(std::string(tx.cpu_ms)) + "</th><th>" + esc(std::string(tx.wall_ms)) + "</th><th>" +
                    esc(std::string(tx.memory_kib)) + "</th>";
    for (int k = 1; k <= crits; ++k) h += "<th>" + esc(std::string(tx.criterion)) + " " + num(k) + "</th>";
    h += "<th>" + esc(std::string(tx.points)) + "</th></tr>\n";
    for (const TestResult& test : t.tests) {
        const auto& run = test.run;
        // Without a run record the CPU, wall and memory cells stay empty; memory is also empty
        // when the record has no peak figure.
        h += "<tr><td class=\"n\">" + num(test.test) + "</td><td class=\"o\">" + esc(test_outcome(tx, test)) + "</td><td class=\"n\">" +
             (run ? num(run->cpu_ms) : "") + "</td><td class=\"n\">" + (run ? num(run->wall_ms) : "") + "</td><td class=\"n\">" +
             (run && run->peak_memory_kib ? num(*run->peak_memory_kib) : "") + "</td>";
        for (const Criterion& c : test.criteria) h += criterion_cell(c);
        h += "<td class=\"n\">" + num(test.points) + " / " + num(test.max) + "</td></tr>\n";
    }
    return h + "</table>\n";
}

// A task's heading, what is to be said of its state, and its tests.
std::string task_part(const Texts& tx, const TaskResult& t, int crits, int level) {
    // Stale takes the place of the state in the label; a graded task gets no label, so its heading
    // has no parenthesis. An example of a labelled heading is "sum: 0 / 100 (compile error)".
    const std::string_view label = t.stale ? tx.stale : t.state == kit::TaskState::GRADED ? "" : state_text(tx, t.state);
    std::string h = open_heading(level) + " class=\"task\">" + name(t.task) + ": " + num(t.points) + " / " + num(t.max) +
                    (label.empty() ? "" : " (" + esc(std::string(label)) + ")") + close_heading(level) + "\n";
    // These notes are independent, so a task can show several of them one under another.
    if (t.state == kit::TaskState::FAILED) h += "<p class=\"note\">" + esc(std::string(tx.failed_note)) + "</p>\n";
    if (t.stale) h += "<p class=\"note\">* " + esc(std::string(tx.stale_note)) + "</p>\n";
    if (!t.regrade_problem.empty()) h += "<p class=\"note\">" + esc(std::string(tx.not_regraded_note)) + "</p>\n";
    if (t.no_sandbox) h += "<p class=\"note\">" + esc(std::string(tx.no_sandbox)) + "</p>\n";
    // The compiler's log is escaped and set in a pre block that wraps long lines.
    if (t.state == kit::TaskState::COMPILE_ERROR)
        h += "<p>" + esc(std::string(tx.compiler_said)) + "</p>\n<pre class=\"compiler\">" + esc(t.compile_log) + "</pre>\n";
    // Without a program there is nothing to show but the checker's note that there is none.
    if (!t.tests.empty() && t.state != kit::TaskState::NO_PROGRAM) h += tests_table(tx, t, crits);
    return h;
}

}  // namespace

// utf8 first turns the bytes into valid UTF-8, then five characters are replaced. Both quote kinds
// are escaped, so the result can stand inside an attribute quoted either way. Bytes of multi-byte
// sequences are all at least 0x80, so they pass unchanged.
std::string esc(const std::string& s) {
    std::string out;
    for (char c : utf8(s)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// bdi keeps a right-to-left name, or an override inside it, from reordering the text around it,
// such as the ": 150 / 300" that follows.
std::string name(const std::string& s) { return "<bdi>" + esc(s) + "</bdi>"; }

std::string contest_title(const Results& r) {
    const Texts& tx = texts_of(r);
    // An unnamed contest takes the language's word for "Results".
    return r.contest.name.empty() ? std::string(tx.results) : r.contest.name;
}

// The lang attribute comes from the language table's code. While the results are provisional, the
// page reloads every 5 seconds and shows the notice at the top of the body. foot closes what this
// opens.
std::string head(const Results& r, const std::string& title) {
    const Texts& tx = texts_of(r);
    std::string h = "<!DOCTYPE html>\n<html lang=\"" + esc(std::string(tx.code)) + "\">\n<head>\n<meta charset=\"utf-8\">\n";
    if (r.provisional) h += "<meta http-equiv=\"refresh\" content=\"5\">\n";
    h += "<title>" + esc(title) + "</title>\n<style>" + std::string(STYLE) + "</style>\n</head>\n<body>\n";
    if (r.provisional) h += "<p class=\"provisional\">" + esc(std::string(tx.provisional)) + "</p>\n";
    return h;
}

std::string foot() { return "</body>\n</html>\n"; }

// index must be inside r.contestants, and each task k of the contestant must have a matching
// r.tasks[k]. The heading reads, for example, "3. Name: 150 / 300".
std::string contestant_body(const Results& r, size_t index, int level) {
    const Texts& tx = texts_of(r);
    const ContestantResult& c = r.contestants[index];
    std::string h = open_heading(level) + " class=\"contestant\">" + num(c.place) + ". " + name(c.name) + ": " + num(c.total) +
                    " / " + num(c.max) + close_heading(level) + "\n";
    // Under the heading goes the contest's title and, if set, its date in the language's form.
    std::string line = esc(contest_title(r));
    if (!r.contest.date.empty()) line += ", " + esc(date_text(tx, r.contest.date));
    h += "<p class=\"date\">" + line + "</p>\n";
    for (size_t k = 0; k < c.tasks.size(); ++k) h += task_part(tx, c.tasks[k], r.tasks[k].crits, level + 1);
    return h;
}

}  // namespace contest::html
