// The results page: plain HTML with its style sheet inline and no script,
// so that it opens from the disk in any browser.
#include "outcome.h"
#include "results_write.h"

namespace contest {

namespace {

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

// A figure of the runner's record; empty without one, or when the machine could not tell.
std::string num(const std::optional<kit::RunRecord>& run, int64_t kit::RunRecord::*field) {
    return run ? std::to_string((*run).*field) : "";
}

std::string memory(const std::optional<kit::RunRecord>& run) {
    return run && run->peak_memory_kib ? std::to_string(*run->peak_memory_kib) : "";
}

// The outcome of a test: the runner's record, else the time's code.
std::string outcome_of(const TestResult& t) {
    if (t.run) return t.run->outcome_name();
    if (const auto o = outcome::find(t.time); o && t.time < 0) return std::string(o->name);
    return t.time == -1 ? "not run" : "";
}

const char STYLE[] = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.none { color: #999; }
tr.full td.total { background: #d8f0d8; }
td.right { background: #e6f5e6; }
td.wrong { background: #fbe3e3; }
td.failed { background: #f7d0a0; }
td.stale { background: #fff3b0; }
.nosandbox { color: #a00; font-weight: bold; }
section.contestant { border-top: 2px solid #888; margin-top: 1.5em; }
summary { cursor: pointer; margin: 0.4em 0; }
.problem { color: #a00; }
)";

std::string task_cell(const TaskResult& t) {
    switch (t.state) {
        case kit::TaskState::FAILED: return "<td class=\"failed\" title=\"" + esc(t.problem) + "\">failed</td>";
        case kit::TaskState::NOT_GRADED: return "<td class=\"n none\" title=\"not graded yet\">-</td>";
        case kit::TaskState::NO_PROGRAM: return "<td class=\"n none\" title=\"no program\">0</td>";
        case kit::TaskState::COMPILE_ERROR: return "<td class=\"n failed\" title=\"compile error\">0</td>";
        case kit::TaskState::GRADED: break;
    }
    if (!t.regrade_problem.empty())
        return "<td class=\"n failed\" title=\"" + esc(REGRADE_NOTE) + ": " + esc(t.regrade_problem) + "\">" +
               std::to_string(t.points) + "!</td>";
    if (t.stale) return "<td class=\"n stale\" title=\"" + esc(STALE_NOTE) + "\">" + std::to_string(t.points) + "*</td>";
    return "<td class=\"n" + std::string(t.points == t.max ? " right" : "") + "\">" + std::to_string(t.points) + "</td>";
}

// A task cell with the mark of a unit graded without the sandbox before its end.
std::string marked_no_sandbox(std::string cell) {
    return cell.insert(cell.rfind("</td>"), " <span class=\"nosandbox\">(" + std::string(NO_SANDBOX_MARK) + ")</span>");
}

std::string ranking_table(const Results& r) {
    std::string h = "<table id=\"ranking\">\n<thead><tr><th>Place</th><th>Contestant</th>";
    for (const auto& t : r.tasks) h += "<th>" + esc(t.name) + " (" + std::to_string(t.max) + ")</th>";
    h += "<th>Total</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < r.contestants.size(); ++i) {
        const ContestantResult& c = r.contestants[i];
        h += "<tr" + std::string(c.total == c.max ? " class=\"full\"" : "") + "><td class=\"n\">" + std::to_string(c.place) +
             "</td><td><a href=\"#c" + std::to_string(i + 1) + "\">" + esc(c.name) + "</a></td>";
        for (const auto& t : c.tasks) h += t.no_sandbox ? marked_no_sandbox(task_cell(t)) : task_cell(t);
        h += "<td class=\"n total\">" + std::to_string(c.total) + " / " + std::to_string(c.max) + "</td></tr>\n";
    }
    h += "</tbody>\n</table>\n";
    for (const auto& c : r.contestants)
        for (const auto& t : c.tasks)
            if (t.stale) return h + "<p class=\"stale\">" + esc(STALE_NOTE) + "</p>\n";
    return h;
}

std::string tests_table(const TaskResult& t, int crits) {
    std::string h = "<table class=\"tests\">\n<tr><th>Test</th><th>Outcome</th><th>CPU ms</th><th>Wall ms</th>"
                    "<th>Memory KiB</th><th>Time</th>";
    for (int k = 1; k <= crits; ++k) h += "<th>Criterion " + std::to_string(k) + "</th>";
    h += "<th>Points</th></tr>\n";
    for (const TestResult& test : t.tests) {
        h += "<tr><td class=\"n\">" + std::to_string(test.test) + "</td><td>" + esc(outcome_of(test)) + "</td><td class=\"n\">" +
             num(test.run, &kit::RunRecord::cpu_ms) + "</td><td class=\"n\">" + num(test.run, &kit::RunRecord::wall_ms) +
             "</td><td class=\"n\">" + memory(test.run) + "</td><td class=\"n\">" + std::to_string(test.time) + "</td>";
        for (const Criterion& c : test.criteria)
            h += "<td class=\"" + std::string(c.grade == 1 ? "right" : "wrong") + "\">" + std::to_string(c.grade) + " " +
                 esc(c.message) + "</td>";
        h += "<td class=\"n\">" + std::to_string(test.points) + " / " + std::to_string(test.max) + "</td></tr>\n";
    }
    return h + "</table>\n";
}

std::string contestant_section(const Results& r, size_t i) {
    const ContestantResult& c = r.contestants[i];
    std::string h = "<section class=\"contestant\" id=\"c" + std::to_string(i + 1) + "\">\n<h2>" + std::to_string(c.place) +
                    ". " + esc(c.name) + ": " + std::to_string(c.total) + " / " + std::to_string(c.max) + "</h2>\n";
    for (size_t k = 0; k < c.tasks.size(); ++k) {
        const TaskResult& t = c.tasks[k];
        h += "<details class=\"task\">\n<summary>" + esc(t.task) + ": " + std::to_string(t.points) + " / " +
             std::to_string(t.max) + " (" + esc(std::string(kit::name_of(t.state))) + (t.stale ? ", stale" : "") + ")" +
             (t.no_sandbox ? " <span class=\"nosandbox\">" + std::string(NO_SANDBOX_MARK) + "</span>" : "") + "</summary>\n";
        if (!t.problem.empty()) h += "<p class=\"problem\">" + esc(t.problem) + "</p>\n";
        if (!t.compile_log.empty()) h += "<pre class=\"compile-log\">" + esc(t.compile_log) + "</pre>\n";
        if (!t.tests.empty()) h += tests_table(t, r.tasks[k].crits);
        h += "</details>\n";
    }
    return h + "</section>\n";
}

}  // namespace

std::string results_html(const Results& r) {
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Results</title>\n<style>" +
                    std::string(STYLE) + "</style>\n</head>\n<body>\n<h1>Results</h1>\n" + ranking_table(r);
    for (size_t i = 0; i < r.contestants.size(); ++i) h += contestant_section(r, i);
    return h + "</body>\n</html>\n";
}

}  // namespace contest
