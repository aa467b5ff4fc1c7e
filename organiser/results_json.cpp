// The results as data. The published file holds what a contestant may see;
// the organiser's private one adds every run's standard error (a program can
// copy its hidden test input there), why a unit failed and the tasks'
// checkers (either may name a path of the grading machine).
#include "results_write.h"

namespace contest {

namespace {

using nlohmann::json;

// What the runner's record says of a run, for everyone: the outcome, the
// figures and the limits; the private file holds the whole record.
json run_json(const kit::RunRecord& run, Audience audience) {
    json j = run;
    if (audience == Audience::PUBLISHED) j.erase("stderr"), j.erase("stderr_truncated");
    return j;
}

json test_json(const TestResult& test, Audience audience) {
    json crits = json::array();
    for (const auto& cr : test.criteria)
        crits.push_back({{"grade", cr.grade}, {"message", cr.message}, {"points", cr.points}, {"max", cr.max}});
    return {{"test", test.test}, {"time", test.time}, {"points", test.points}, {"max", test.max}, {"criteria", crits},
            {"run", test.run ? run_json(*test.run, audience) : json(nullptr)}};
}

json task_json(const TaskResult& t, Audience audience) {
    json tests = json::array();
    for (const auto& test : t.tests) tests.push_back(test_json(test, audience));
    json tj{{"task", utf8(t.task)}, {"state", kit::name_of(t.state)}, {"points", t.points}, {"max", t.max}, {"tests", tests}};
    if (audience == Audience::PRIVATE && !t.problem.empty()) tj["problem"] = utf8(t.problem);
    if (!t.compile_log.empty()) tj["compile_log"] = utf8(t.compile_log);
    if (t.stale) tj["stale"] = true;
    if (!t.regrade_problem.empty()) {
        tj["regrade_failed"] = true;
        if (audience == Audience::PRIVATE) tj["regrade_problem"] = utf8(t.regrade_problem);
    }
    if (t.no_sandbox) tj["no_sandbox"] = true;
    return tj;
}

}  // namespace

json results_json(const Results& r, Audience audience) {
    json tasks = json::array();
    for (const auto& t : r.tasks) {
        tasks.push_back({{"name", utf8(t.name)}, {"tests", t.tests}, {"criteria", t.crits}, {"max", t.max}});
        // The checker may be configured by a path of the grading machine.
        if (audience == Audience::PRIVATE) tasks.back()["checker"] = utf8(t.checker);
    }
    json ranking = json::array();
    for (const auto& c : r.contestants) {
        json ts = json::array();
        for (const auto& t : c.tasks) ts.push_back(task_json(t, audience));
        ranking.push_back({{"place", c.place}, {"contestant", utf8(c.name)}, {"page", contestant_page_path(c)},
                           {"total", c.total}, {"max", c.max}, {"tasks", ts}});
    }
    json contest{{"name", r.contest.name}, {"date", r.contest.date}, {"language", r.contest.language}};
    return {{"contest", contest}, {"provisional", r.provisional}, {"tasks", tasks}, {"ranking", ranking}};
}

}  // namespace contest
