// The spreadsheets: UTF-8 with a byte order mark (so that a spreadsheet
// reads the accents right), CR LF, every text field quoted.
#include "results_write.h"
#include "text_cells.h"

namespace contest {

namespace {

using kit::csv_field;

constexpr char BOM[] = "\xEF\xBB\xBF";

std::string text(std::string_view s) { return csv_field(std::string(s)); }

std::string csv_line(const std::vector<std::string>& fields, char separator) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? std::string(1, separator) : "") + fields[i];
    return out + "\r\n";
}

// The runner's figures of a test: outcome in words, CPU, wall, memory; the figures empty without a run record.
std::vector<std::string> run_fields(const Texts& tx, const TestResult& test) {
    const auto& run = test.run;
    return {text(test_outcome(tx, test)), run ? std::to_string(run->cpu_ms) : "", run ? std::to_string(run->wall_ms) : "",
            run && run->peak_memory_kib ? std::to_string(*run->peak_memory_kib) : ""};
}

// A task's state; a graded one's marks (stale, not regraded, run without the sandbox) say so.
std::string state_field(const Texts& tx, const TaskResult& t) {
    if (t.state != kit::TaskState::GRADED) return text(state_text(tx, t.state));
    const std::string mark = cell_mark(tx, t);
    return text(mark.empty() ? std::string(tx.graded) : std::string(tx.graded) + mark.substr(mark.find(' ')));
}

}  // namespace

std::string ranking_csv(const Results& r, char separator) {
    const Texts& tx = texts_of(r);
    std::vector<std::string> head{text(tx.place), text(tx.contestant)};
    for (const auto& t : r.tasks) head.push_back(csv_field(utf8(t.name)));
    head.insert(head.end(), {text(tx.total), text(tx.max)});
    std::string out = BOM + csv_line(head, separator);
    for (const auto& c : r.contestants) {
        std::vector<std::string> row{std::to_string(c.place), csv_field(utf8(c.name))};
        for (const auto& t : c.tasks) {
            const std::string mark = cell_mark(tx, t);
            row.push_back(mark.empty() ? std::to_string(t.points) : csv_field(mark));
        }
        row.insert(row.end(), {std::to_string(c.total), std::to_string(c.max)});
        out += csv_line(row, separator);
    }
    return out;
}

std::string details_csv(const Results& r, char separator) {
    const Texts& tx = texts_of(r);
    std::string out = BOM + csv_line({text(tx.contestant), text(tx.task), text(tx.state), text(tx.test), text(tx.criterion),
                                      text(tx.grade), text(tx.points), text(tx.max), text(tx.message), text(tx.time_ms),
                                      text(tx.outcome), text(tx.cpu_ms), text(tx.wall_ms), text(tx.memory_kib)},
                                     separator);
    // A row per criterion: its task's fields, its own, its test's; each part made once.
    const std::string sep(1, separator);
    for (const auto& c : r.contestants)
        for (const auto& t : c.tasks) {
            const std::string who = csv_field(utf8(c.name)), task = csv_field(utf8(t.task)), state = state_field(tx, t);
            if (t.tests.empty()) out += csv_line({who, task, state, "", "", "", "", "", "", "", "", "", "", ""}, separator);
            const std::string task_part = who + sep + task + sep + state + sep;
            // A test's points count only when its task was graded from its program.
            const bool counts = t.state == kit::TaskState::GRADED;
            for (const auto& test : t.tests) {
                std::string test_part = sep + (test.time >= 0 ? std::to_string(test.time) : "");
                for (const std::string& f : run_fields(tx, test)) test_part += sep + f;
                test_part += "\r\n";
                for (size_t k = 0; k < test.criteria.size(); ++k) {
                    const Criterion& cr = test.criteria[k];
                    out += task_part;
                    out += std::to_string(test.test) + sep + std::to_string(k + 1) + sep + std::to_string(cr.grade) + sep;
                    out += (counts ? std::to_string(cr.points) : state) + sep + std::to_string(cr.max) + sep;
                    out += csv_field(cr.message);
                    out += test_part;
                }
            }
        }
    return out;
}

}  // namespace contest
