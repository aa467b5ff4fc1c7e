/*
 * Builds contest results by reading, for each contestant and each configured task, the unit
 * record, run records and grade file that grading left, then ranks the contestants and renders the
 * ranking as text. collect fixes the task list first, so a contestant's TaskResult i matches
 * Results::tasks[i]. task_result compares the stored fingerprints before trusting any grade and
 * turns any inconsistency into a FAILED task without points. rank sorts and assigns places;
 * ranking_cell and ranking_text lay out the table.
 */
#include "results.h"

#include <algorithm>
#include <tuple>

#include "codepages.h"
#include "collation.h"
#include "fingerprint_pass.h"
#include "fingerprints.h"
#include "results_texts.h"
#include "gradefile.h"
#include "regular_file.h"
#include "text_cells.h"
#include "unit.h"

namespace contest {

namespace {

// The run record of a test from its file's bytes, if the runner left one.
// Throws kit::RecordError naming the file for one that is not a whole record.
std::optional<kit::RunRecord> run_record(const std::filesystem::path& p, const FingerprintedFile& f) {
    // Both a read problem and a malformed record become one RecordError prefixed with the file's
    // name, so the caller catches a single exception type.
    try {
        if (!f.problem.empty()) throw kit::FileProblem(f.problem);
        if (!f.bytes) return std::nullopt;
        return kit::parse_run_record(*f.bytes);
    } catch (const kit::FileProblem& e) {
        throw kit::RecordError(p.filename().string() + ": not a run record as the runner writes it: " + e.what());
    } catch (const kit::RecordError& e) {
        throw kit::RecordError(p.filename().string() + ": not a run record as the runner writes it: " + e.what());
    }
}

// A failed task keeps its name, maximum and the record's fields, but loses its points and tests,
// so no partial grade is counted.
TaskResult failed(TaskResult tr, const std::string& problem) {
    tr.state = kit::TaskState::FAILED;
    tr.problem = problem;
    tr.points = 0;
    tr.tests.clear();
    return tr;
}

TaskResult task_result(const Layout& layout, const TaskInfo& info, const TaskConfig& cfg, const ContestTask& block,
                       const std::string& contestant) {
    TaskResult tr;
    tr.task = info.name;
    tr.max = info.max;
    const auto rec = read_record(contestant_unit(layout, contestant, cfg, &block, false));
    // No record means the unit was never graded: the result stays NOT_GRADED with zero points.
    if (!rec) return tr;
    // As it was graded: the mode is part of the fingerprint.
    const Unit u = contestant_unit(layout, contestant, cfg, &block, rec->no_sandbox);
    tr.state = kit::task_state_of(rec->state);
    tr.problem = rec->problem;
    tr.no_sandbox = rec->no_sandbox;
    // A failed unit stops before the stamp comparison; a compile error gets its staleness and log,
    // then stops before any grade file or run record is read.
    if (rec->state == kit::UnitState::FAILED) return tr;
    tr.stale = rec->stamp != unit_stamp(u);
    tr.compile_log = rec->compile_log;
    if (rec->state == kit::UnitState::COMPILE_ERROR) return tr;
    tr.regrade_problem = rec->regrade_problem;
    // Only the files this unit's grading left count, not ones put there since.
    // Each run record is read once, for its fingerprint and its bytes.
    std::vector<FingerprintedFile> records;
    std::vector<std::string> fingerprints;
    for (int t = 1; t <= run_records(u); ++t) {
        records.push_back(read_fingerprinted(u.run_record(t).string(), 65536));
        fingerprints.push_back(records.back().fingerprint);
    }
    // A mismatch with the stamp stored at grading fails the task, rather than showing grades that
    // these files did not come from.
    if (rec->files != files_stamp(u, fingerprints))
        return failed(tr, u.layout->shown(u.grade_file()) + " or its run records changed since they were graded");
    kit::GradeFile g;
    try {
        g = kit::parse_grade_file(kit::read_grade_bytes(u.grade_file().string()),
                                  kit::GradeShape{info.crits, info.tests});
    } catch (const std::exception& e) {
        return failed(tr, e.what());
    }
    for (int t = 1; t <= info.tests; ++t) {
        TestResult test;
        test.test = t;
        test.time = g.times[t - 1];
        for (int r = 1; r <= info.crits; ++r) {
            Criterion c;
            c.grade = g.grades[r - 1][t - 1];
            c.message = kit::message_to_utf8(r, g.messages[r - 1][t - 1]);
            c.max = info.points[r - 1][t - 1];
            // Only a grade of exactly 1 earns the cell's points; any other grade earns nothing.
            c.points = c.grade == 1 ? c.max : 0;
            test.points += c.points;
            test.max += c.max;
            test.criteria.push_back(c);
        }
        try {
            test.run = run_record(u.run_record(t), records[t - 1]);
        } catch (const kit::RecordError& e) {
            return failed(tr, e.what());
        }
        tr.points += test.points;
        tr.tests.push_back(std::move(test));
    }
    return tr;
}

}  // namespace

std::string utf8(const std::string& bytes) { return kit::sanitize_utf8(bytes); }

std::string terminal(const std::string& bytes) { return kit::displayable(utf8(bytes)); }

void rank(std::vector<ContestantResult>& cs, std::string_view locale) {
    std::vector<std::string> names;
    for (const ContestantResult& c : cs) names.push_back(utf8(c.name));
    const std::vector<std::string> keys = collation_keys(locale, names);
    std::vector<size_t> order(cs.size());
    // Indices are sorted rather than the results themselves, because keys is looked up by each
    // result's original position.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Names that collate alike (or are alike once made valid UTF-8) keep the order of their bytes.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Totals are compared with a and b swapped, so higher totals come first; then collation
        // keys ascend, then raw names, so that no two distinct names tie.
        return std::tie(cs[b].total, keys[a], cs[a].name) < std::tie(cs[a].total, keys[b], cs[b].name);
    });
    std::vector<ContestantResult> ranked;
    for (size_t i : order) ranked.push_back(std::move(cs[i]));
    cs = std::move(ranked);
    for (size_t i = 0; i < cs.size(); ++i)
        cs[i].place = i > 0 && cs[i].total == cs[i - 1].total ? cs[i - 1].place : static_cast<int>(i) + 1;
}

Results collect(const Layout& layout, const Config& config, const Contest& description) {
    const FingerprintPass pass;
    Results res;
    res.contest = config.contest;
    std::vector<std::pair<const TaskConfig*, const ContestTask*>> tasks;
    for (const TaskConfig& cfg : config.tasks) {
        const ContestTask* block = description.find(cfg.name);
        // Tasks without a block, or whose block is not within_tables, are left out of the results
        // entirely.
        if (!block || !block->within_tables()) continue;
        TaskInfo info{cfg.name, cfg.checker, std::max<int>(0, block->tests), std::max<int>(0, block->crits), 0, {}};
        for (const auto& row : block->points) info.points.emplace_back(row.begin(), row.end());
        // Negative counts become 0, and if either count is 0 both become 0 with no points, so the
        // task has max 0 and no tests.
        if (info.tests == 0 || info.crits == 0) info.tests = info.crits = 0, info.points.clear();
        for (const auto& row : info.points)
            for (int p : row) info.max += p;
        res.tasks.push_back(std::move(info));
        tasks.emplace_back(&cfg, block);
    }
    for (const std::string& name : layout.contestant_names()) {
        ContestantResult c;
        c.name = name;
        // Numbers follow the order of layout.contestant_names, before rank reorders the list.
        c.number = static_cast<int>(res.contestants.size()) + 1;
        for (size_t i = 0; i < tasks.size(); ++i) {
            c.tasks.push_back(task_result(layout, res.tasks[i], *tasks[i].first, *tasks[i].second, name));
            c.total += c.tasks.back().points;
            c.max += c.tasks.back().max;
        }
        res.contestants.push_back(std::move(c));
    }
    rank(res.contestants, texts_for(config.contest.language)->collation);
    return res;
}

namespace {

// A task's cell in the ranking shown: its points, or its state when not graded as usual, and its marks.
std::string ranking_cell(const TaskResult& t) {
    // An ungraded task shows "-", a failed one or a compile error shows the state's name, and any
    // other shows its points; a stale result of 17 with a regrade problem reads "17*!".
    std::string cell = t.state == kit::TaskState::NOT_GRADED ? "-"
                       : t.state == kit::TaskState::FAILED || t.state == kit::TaskState::COMPILE_ERROR
                           ? std::string(kit::name_of(t.state))
                           : std::to_string(t.points);
    if (t.stale) cell += "*";
    if (!t.regrade_problem.empty()) cell += "!";
    return cell;
}

}  // namespace

std::string ranking_text(const Results& r) {
    using kit::display_width, kit::pad;  // widths in characters: names are UTF-8
    // The name column is as wide as the widest name's display width, and never narrower than 10.
    size_t name_w = 10;
    for (const auto& c : r.contestants) name_w = std::max(name_w, display_width(terminal(c.name)));
    // Each task's column as wide as its name or its widest cell.
    std::vector<size_t> task_w;
    for (const auto& t : r.tasks) task_w.push_back(std::max<size_t>(display_width(terminal(t.name)), 5));
    for (const auto& c : r.contestants)
        for (size_t i = 0; i < c.tasks.size(); ++i) task_w[i] = std::max(task_w[i], ranking_cell(c.tasks[i]).size());
    std::string out = pad("place", 5, true) + "  " + pad("contestant", name_w, false);
    for (size_t i = 0; i < r.tasks.size(); ++i) out += "  " + pad(terminal(r.tasks[i].name), task_w[i], true);
    // The total column is 9 wide, for a value such as "120/150".
    out += "  " + pad("total", 9, true) + "\n";
    bool any_stale = false, any_regrade = false;
    for (const auto& c : r.contestants) {
        out += pad(std::to_string(c.place), 5, true) + "  " + pad(terminal(c.name), name_w, false);
        for (size_t i = 0; i < c.tasks.size(); ++i) {
            out += "  " + pad(ranking_cell(c.tasks[i]), task_w[i], true);
            any_stale = any_stale || c.tasks[i].stale;
            any_regrade = any_regrade || !c.tasks[i].regrade_problem.empty();
        }
        out += "  " + pad(std::to_string(c.total) + "/" + std::to_string(c.max), 9, true) + "\n";
    }
    // The notes explaining "*" and "!" are appended only when some cell carries that mark.
    if (any_stale) out += STALE_NOTE + std::string("\n");
    if (any_regrade) out += REGRADE_NOTE + std::string("\n");
    return out;
}

}  // namespace contest
