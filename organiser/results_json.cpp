// The results as data. The published file holds what a contestant may see;
// the organiser's private one adds every run's standard error (a program can
// copy its hidden test input there), why a unit failed and the tasks'
// checkers (either may name a path of the grading machine). Written as it
// is made: the file of a large contest is tens of megabytes. Each object's
// keys are given in the order of their bytes.
#include <algorithm>

#include "json_writer.h"
#include "results_write.h"

namespace contest {

namespace {

// The run record's limits in the order of their keys.
std::vector<const kit::LimitInfo*> limits_by_key() {
    std::vector<const kit::LimitInfo*> sorted;
    for (const kit::LimitInfo& l : kit::LIMITS) sorted.push_back(&l);
    std::sort(sorted.begin(), sorted.end(),
              [](const kit::LimitInfo* a, const kit::LimitInfo* b) { return std::string_view(a->key) < b->key; });
    return sorted;
}

// What the runner's record says of a run (its fields as kit::to_json names
// them), for everyone: the outcome, the figures and the limits; the private
// file holds the whole record.
void run_json(JsonWriter& w, const kit::RunRecord& run, Audience audience) {
    static const std::vector<const kit::LimitInfo*> limits = limits_by_key();
    w.begin_object();
    w.field("code", static_cast<int>(run.code));
    w.field("cpu_ms", run.cpu_ms);
    w.field("exit_status", run.exit_status);
    w.key("limits").begin_object();
    for (const kit::LimitInfo* l : limits) w.field(l->key, run.limits.*l->field);
    w.end_object();
    w.field("outcome", outcome::find(run.code)->name);
    w.key("output").begin_object();
    w.field("bytes", run.output_bytes);
    w.field("from", run.output_from);
    w.end_object();
    w.field("peak_memory_kib", run.peak_memory_kib);
    w.field("reason", run.reason);
    w.field("sandbox", run.sandbox);
    w.field("signal", run.signal);
    if (audience == Audience::PRIVATE) {
        w.field("stderr", run.stderr_tail);
        w.field("stderr_truncated", run.stderr_truncated);
    }
    w.field("task", run.task);
    w.field("test", run.test);
    w.field("wall_ms", run.wall_ms);
    w.end_object();
}

void test_json(JsonWriter& w, const TestResult& test, Audience audience) {
    w.begin_object();
    w.key("criteria").begin_array();
    for (const auto& cr : test.criteria) {
        w.begin_object();
        w.field("grade", cr.grade);
        w.field("max", cr.max);
        w.field("message", cr.message);
        w.field("points", cr.points);
        w.end_object();
    }
    w.end_array();
    w.field("max", test.max);
    w.field("points", test.points);
    w.key("run");
    if (test.run)
        run_json(w, *test.run, audience);
    else
        w.null();
    w.field("test", test.test);
    w.field("time", test.time);
    w.end_object();
}

void task_json(JsonWriter& w, const TaskResult& t, Audience audience) {
    w.begin_object();
    if (!t.compile_log.empty()) w.field("compile_log", utf8(t.compile_log));
    w.field("max", t.max);
    if (t.no_sandbox) w.field("no_sandbox", true);
    w.field("points", t.points);
    if (audience == Audience::PRIVATE && !t.problem.empty()) w.field("problem", utf8(t.problem));
    if (!t.regrade_problem.empty()) {
        w.field("regrade_failed", true);
        if (audience == Audience::PRIVATE) w.field("regrade_problem", utf8(t.regrade_problem));
    }
    if (t.stale) w.field("stale", true);
    w.field("state", kit::name_of(t.state));
    w.field("task", utf8(t.task));
    w.key("tests").begin_array();
    for (const auto& test : t.tests) test_json(w, test, audience);
    w.end_array();
    w.end_object();
}

}  // namespace

void results_json(const Results& r, Audience audience, const std::function<void(std::string_view)>& take) {
    JsonWriter w(take);
    w.begin_object();
    w.key("contest").begin_object();
    w.field("date", r.contest.date);
    w.field("language", r.contest.language);
    w.field("name", r.contest.name);
    w.end_object();
    w.field("provisional", r.provisional);
    w.key("ranking").begin_array();
    for (const auto& c : r.contestants) {
        w.begin_object();
        w.field("contestant", utf8(c.name));
        w.field("max", c.max);
        w.field("page", contestant_page_path(c));
        w.field("place", c.place);
        w.key("tasks").begin_array();
        for (const auto& t : c.tasks) task_json(w, t, audience);
        w.end_array();
        w.field("total", c.total);
        w.end_object();
    }
    w.end_array();
    w.key("tasks").begin_array();
    for (const auto& t : r.tasks) {
        w.begin_object();
        // The checker may be configured by a path of the grading machine.
        if (audience == Audience::PRIVATE) w.field("checker", utf8(t.checker));
        w.field("criteria", t.crits);
        w.field("max", t.max);
        w.field("name", utf8(t.name));
        w.field("tests", t.tests);
        w.end_object();
    }
    w.end_array();
    w.end_object();
    w.finish();
}

}  // namespace contest
