// results.json written as it is made: laid out as nlohmann lays out the same
// data (keys in order, escapes, invalid UTF-8 replaced), each run as the run
// record's own to_json says, and the published file without what only the
// organiser may see.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "results.h"
#include "results_write.h"

namespace {

using nlohmann::json;
using contest::Audience;

// A runtime-error record whose reason holds a quote, a backslash and a tab, so string escapes are
// exercised; the caller supplies the stderr tail.
kit::RunRecord run(int test, std::string stderr_tail) {
    kit::RunRecord r;
    r.task = "alpha";
    r.test = test;
    r.code = outcome::RUNTIME_ERROR;
    r.reason = "exit status 3 \"quoted\" \\ and a tab\t";
    r.cpu_ms = 12;
    r.wall_ms = 40;
    r.exit_status = 3;
    r.output_from = "stdout";
    r.output_bytes = 7;
    r.limits = kit::RunLimits::defaults();
    r.sandbox = true;
    r.stderr_tail = std::move(stderr_tail);
    r.stderr_truncated = true;
    return r;
}

// Test 3 has no run and a time of -1; the criteria messages carry control bytes and invalid UTF-8
// sequences that the writer must replace.
contest::TaskResult graded() {
    contest::TaskResult t;
    t.task = "alpha";
    t.state = kit::TaskState::GRADED;
    t.points = 3, t.max = 10;
    t.stale = true;
    t.regrade_problem = "the checker \xff failed";
    t.no_sandbox = true;
    for (int n = 1; n <= 3; ++n) {
        contest::TestResult test;
        test.test = n;
        test.time = n == 3 ? -1 : 15;
        test.criteria = {{1, "HELYES válasz", 2, 2}, {0, "rossz \x01 \xc3", 0, 1}, {0, "csak \xc3 \xed\xa0\x80", 0, 0}};
        if (n == 1) test.run = run(n, "bytes \xff\xfe\x80 and \xe2\x82 cut, a control \x1f\x7f, ok é");
        if (n == 2) {
            test.run = run(n, "caf\xe9");
            // Clearing exit_status and output_from and setting peak memory gives one run whose
            // optional fields differ from the others.
            test.run->exit_status.reset(), test.run->output_from.reset(), test.run->peak_memory_kib = 2048;
        }
        t.tests.push_back(test);
    }
    return t;
}

// Bob has no tasks, so his entry must come out as an empty array; the second task name and Ada's
// name hold invalid UTF-8.
contest::Results sample() {
    contest::Results r;
    r.contest = {"Példaverseny \"2025\"", "2025-03-08", "hu"};
    r.provisional = true;
    r.tasks = {{"alpha", "/opt/checkers/chk alpha", 3, 2, 10, {}}, {"beta\xff", "chk_compare", 0, 0, 0, {}}};
    contest::ContestantResult ada;
    ada.name = "Ada \xc3\x28 <b>";
    ada.number = 2, ada.place = 1, ada.total = 3, ada.max = 10;
    ada.tasks.push_back(graded());
    contest::TaskResult failed;
    failed.task = "beta\xff";
    failed.state = kit::TaskState::FAILED;
    failed.problem = "/box/beta.grd: not a grade file";
    failed.compile_log = "beta.cpp:1: error\r\n";
    ada.tasks.push_back(failed);
    contest::ContestantResult bob;
    bob.name = "Bob";
    bob.number = 1, bob.place = 2;
    r.contestants = {ada, bob};
    return r;
}

// Joins the pieces the writer hands to the callback and, if asked, counts them.
std::string text_of(const contest::Results& r, Audience audience, int* pieces = nullptr) {
    std::string text;
    contest::results_json(r, audience, [&](std::string_view piece) {
        text += piece;
        if (pieces) ++*pieces;
    });
    return text;
}

// A value as the file holds it: invalid UTF-8 replaced.
json as_written(const json& j) { return json::parse(j.dump(-1, ' ', false, json::error_handler_t::replace)); }

TEST(ResultsJson, IsLaidOutAsNlohmannLaysOutTheSameData) {
    for (const Audience audience : {Audience::PUBLISHED, Audience::PRIVATE}) {
        const std::string text = text_of(sample(), audience);
        const json j = json::parse(text);
        // Byte for byte: two-space indent, invalid bytes replaced, and one newline at the end.
        EXPECT_EQ(text, j.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
        EXPECT_EQ(j["contest"]["name"], "Példaverseny \"2025\"");
        EXPECT_EQ(j["ranking"][0]["contestant"], contest::utf8("Ada \xc3\x28 <b>"));
        EXPECT_EQ(j["ranking"][1]["tasks"], json::array());
        const json& task = j["ranking"][0]["tasks"][0];
        EXPECT_EQ(task["stale"], true);
        // Only the flag appears in both files; the regrade_problem text itself is kept out of the
        // published one.
        EXPECT_EQ(task["regrade_failed"], true);
        EXPECT_EQ(task["no_sandbox"], true);
        EXPECT_EQ(task["tests"][1]["criteria"][1]["message"], contest::utf8("rossz \x01 \xc3"));
        EXPECT_EQ(task["tests"][2]["run"], nullptr);
        EXPECT_EQ(j["ranking"][0]["tasks"][1]["compile_log"], "beta.cpp:1: error\r\n");
        EXPECT_EQ(j["tasks"][1]["name"], contest::utf8("beta\xff"));
    }
}

TEST(ResultsJson, EachRunIsTheRunRecordsOwnFields) {
    const contest::Results r = sample();
    const json mine = json::parse(text_of(r, Audience::PRIVATE));
    const json published = json::parse(text_of(r, Audience::PUBLISHED));
    // Only tests 1 and 2 have a run; test 3's run is null.
    for (int t = 0; t < 2; ++t) {
        // Passed through as_written so that the invalid stderr bytes are replaced as in the file;
        // the published run differs only by lacking stderr and stderr_truncated.
        json whole = as_written(json(*r.contestants[0].tasks[0].tests[t].run));
        EXPECT_EQ(mine["ranking"][0]["tasks"][0]["tests"][t]["run"], whole);
        whole.erase("stderr"), whole.erase("stderr_truncated");
        EXPECT_EQ(published["ranking"][0]["tasks"][0]["tests"][t]["run"], whole);
    }
}

TEST(ResultsJson, ThePublishedFileHoldsNothingOnlyTheOrganiserMaySee) {
    const std::string mine = text_of(sample(), Audience::PRIVATE);
    const std::string published = text_of(sample(), Audience::PUBLISHED);
    for (const char* key : {"\"stderr\"", "\"stderr_truncated\"", "\"problem\"", "\"regrade_problem\"", "\"checker\""}) {
        EXPECT_NE(mine.find(key), std::string::npos) << key;
        EXPECT_EQ(published.find(key), std::string::npos) << key;
    }
    // Paths must not leak even as values of other keys.
    EXPECT_EQ(published.find("/opt/checkers"), std::string::npos);
    EXPECT_EQ(published.find("/box/"), std::string::npos);
}

// A large file is handed on in pieces, which together are the whole.
TEST(ResultsJson, ALargeFileIsHandedOnInPieces) {
    contest::Results r = sample();
    // 3001 copies of Ada plus Bob make the text large enough that the writer must hand it on in
    // more than two pieces, and the pieces joined must still match nlohmann's layout.
    for (int k = 0; k < 3000; ++k) r.contestants.push_back(r.contestants[0]);
    int pieces = 0;
    const std::string text = text_of(r, Audience::PRIVATE, &pieces);
    EXPECT_GT(pieces, 2);
    EXPECT_EQ(text, json::parse(text).dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

}  // namespace

#endif
