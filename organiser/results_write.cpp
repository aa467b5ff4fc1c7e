#include "results_write.h"

#include "atomic_file.h"
#include "text_cells.h"

namespace contest {

namespace {

using kit::csv_field;

std::string csv_line(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out + "\r\n";
}

// The runner's figures of a test as CSV fields: outcome, CPU, wall, memory; empty without a run record.
std::vector<std::string> run_fields(const std::optional<kit::RunRecord>& run) {
    if (!run) return {"", "", "", ""};
    return {csv_field(run->outcome_name()), std::to_string(run->cpu_ms), std::to_string(run->wall_ms),
            run->peak_memory_kib ? std::to_string(*run->peak_memory_kib) : ""};
}

std::string state_field(kit::TaskState s) { return csv_field(std::string(kit::name_of(s))); }

}  // namespace

std::string ranking_csv(const Results& r) {
    std::vector<std::string> head{"place", "contestant"};
    for (const auto& t : r.tasks) head.push_back(csv_field(utf8(t.name)));
    head.insert(head.end(), {"total", "max"});
    std::string out = csv_line(head);
    for (const auto& c : r.contestants) {
        std::vector<std::string> row{std::to_string(c.place), csv_field(utf8(c.name))};
        for (const auto& t : c.tasks) row.push_back(std::to_string(t.points));
        row.insert(row.end(), {std::to_string(c.total), std::to_string(c.max)});
        out += csv_line(row);
    }
    return out;
}

std::string details_csv(const Results& r) {
    std::string out = csv_line({"contestant", "task", "state", "test", "criterion", "grade", "points", "max", "message",
                                "time", "outcome", "cpu_ms", "wall_ms", "peak_memory_kib", "sandbox"});
    for (const auto& c : r.contestants)
        for (const auto& t : c.tasks) {
            const std::string who = csv_field(utf8(c.name)), task = csv_field(utf8(t.task));
            const std::string sandbox = t.state == kit::TaskState::NOT_GRADED ? "" : csv_field(t.no_sandbox ? "no" : "yes");
            if (t.tests.empty())
                out += csv_line({who, task, state_field(t.state), "", "", "", "", "", csv_field(utf8(t.problem)), "", "", "", "",
                                 "", sandbox});
            for (const auto& test : t.tests)
                for (size_t k = 0; k < test.criteria.size(); ++k) {
                    const Criterion& cr = test.criteria[k];
                    std::vector<std::string> row{who, task, state_field(t.state), std::to_string(test.test),
                                                 std::to_string(k + 1), std::to_string(cr.grade), std::to_string(cr.points),
                                                 std::to_string(cr.max), csv_field(cr.message), std::to_string(test.time)};
                    for (std::string& f : run_fields(test.run)) row.push_back(std::move(f));
                    row.push_back(sandbox);
                    out += csv_line(row);
                }
        }
    return out;
}

nlohmann::json results_json(const Results& r) {
    nlohmann::json tasks = nlohmann::json::array();
    for (const auto& t : r.tasks)
        tasks.push_back({{"name", utf8(t.name)}, {"checker", utf8(t.checker)}, {"tests", t.tests}, {"criteria", t.crits},
                         {"max", t.max}});
    nlohmann::json ranking = nlohmann::json::array();
    for (const auto& c : r.contestants) {
        nlohmann::json ts = nlohmann::json::array();
        for (const auto& t : c.tasks) {
            nlohmann::json tests = nlohmann::json::array();
            for (const auto& test : t.tests) {
                nlohmann::json crits = nlohmann::json::array();
                for (const auto& cr : test.criteria)
                    crits.push_back({{"grade", cr.grade}, {"message", cr.message}, {"points", cr.points}, {"max", cr.max}});
                tests.push_back({{"test", test.test}, {"time", test.time}, {"points", test.points}, {"max", test.max},
                                 {"criteria", crits}, {"run", test.run ? nlohmann::json(*test.run) : nlohmann::json(nullptr)}});
            }
            nlohmann::json tj{{"task", utf8(t.task)}, {"state", kit::name_of(t.state)}, {"points", t.points}, {"max", t.max}, {"tests", tests}};
            if (!t.problem.empty()) tj["problem"] = utf8(t.problem);
            if (!t.compile_log.empty()) tj["compile_log"] = utf8(t.compile_log);
            if (t.stale) tj["stale"] = true;
            if (!t.regrade_problem.empty()) tj["regrade_failed"] = utf8(t.regrade_problem);
            if (t.no_sandbox) tj["no_sandbox"] = true;
            ts.push_back(tj);
        }
        ranking.push_back({{"place", c.place}, {"contestant", utf8(c.name)}, {"total", c.total}, {"max", c.max}, {"tasks", ts}});
    }
    return {{"tasks", tasks}, {"ranking", ranking}};
}

void write_results(const Layout& layout, const Results& r) {
    std::error_code ec;
    std::filesystem::create_directories(layout.results(), ec);
    if (ec) throw std::runtime_error(layout.results().string() + ": cannot be made: " + ec.message());
    write_atomically(layout.results() / "ranking.csv", ranking_csv(r));
    write_atomically(layout.results() / "details.csv", details_csv(r));
    write_atomically(layout.results() / "results.json",
                     results_json(r).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    write_atomically(layout.results() / "results.html", results_html(r));
}

}  // namespace contest
