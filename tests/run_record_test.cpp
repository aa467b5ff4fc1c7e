// The run record: written and read back through one definition, and a
// record with any key missing, misspelt or of the wrong type refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_record.h"
#include "run_record_canonical.h"

namespace {

// A time-limit record with a signal of 9 and no exit status or output source set. The tests below
// start from it and change single fields, so its text is the baseline that every altered record is
// compared with.
kit::RunRecord sample() {
    kit::RunRecord r;
    r.task = "alpha";
    r.test = 3;
    r.code = outcome::TIME_LIMIT;
    r.reason = "CPU time 1200 ms above the limit";
    r.cpu_ms = 1200;
    r.wall_ms = 1300;
    r.peak_memory_kib = 2048;
    r.signal = 9;
    r.output_bytes = 0;
    r.limits = kit::RunLimits::defaults();
    r.sandbox = true;
    r.stderr_tail = "oops\n";
    return r;
}

TEST(RunRecord, ReadsBackWhatItWrites) {
    const std::string text = kit::run_record_text(sample());
    // The first 45 bytes fix the key order and the two-space indentation: task, then test, then
    // outcome. The layout, not only the values, is what the writer promises.
    EXPECT_EQ(text.substr(0, 45), "{\n  \"task\": \"alpha\",\n  \"test\": 3,\n  \"outcome\"");
    const kit::RunRecord back = kit::parse_run_record(text);
    // Writing the parsed record again must give the same bytes, so any field the reader drops or
    // changes shows up here.
    EXPECT_EQ(kit::run_record_text(back), text);
    // The outcome is stored by name: TIME_LIMIT reads back as "TLE".
    EXPECT_EQ(back.outcome_name(), "TLE");
    EXPECT_FALSE(back.exit_status);
    EXPECT_EQ(back.signal, 9);
    EXPECT_FALSE(back.output_from);
}

TEST(RunRecord, RefusesAnythingButAWholeRecord) {
    // Each case spoils its own copy of a valid record in one way, so a throw can only come from
    // that one change.
    const nlohmann::json whole = nlohmann::json::parse(kit::run_record_text(sample()));
    struct Case {
        const char* name;
        void (*spoil)(nlohmann::json&);
    } cases[] = {
        {"misspelt key", [](nlohmann::json& j) { j["cpu_msec"] = j["cpu_ms"]; j.erase("cpu_ms"); }},
        {"missing limit", [](nlohmann::json& j) { j["limits"].erase("processes"); }},
        {"missing output size", [](nlohmann::json& j) { j["output"].erase("bytes"); }},
        {"text for a number", [](nlohmann::json& j) { j["wall_ms"] = "1300"; }},
        {"null for a number", [](nlohmann::json& j) { j["cpu_ms"] = nullptr; }},
        {"unknown outcome", [](nlohmann::json& j) { j["outcome"] = "XYZ"; }},
        {"outcome unlike its code", [](nlohmann::json& j) { j["outcome"] = "OK"; }},
        {"negative size", [](nlohmann::json& j) { j["output"]["bytes"] = -1; }},
        {"not an object", [](nlohmann::json& j) { j = nlohmann::json::array(); }},
    };
    for (const Case& c : cases) {
        nlohmann::json j = whole;
        c.spoil(j);
        EXPECT_THROW(kit::parse_run_record(j.dump()), kit::RecordError) << c.name;
    }
    // Text that is cut short fails inside the JSON parser itself, and that failure must still
    // reach the caller as RecordError.
    EXPECT_THROW(kit::parse_run_record("{\"task\": "), kit::RecordError);
}

// The record is read without a tree of every value, as nlohmann's tree reads
// it: of equal keys the last counts, keys of the kit's own nested deeper or in
// an array count for nothing, and what the parser refuses is refused.
TEST(RunRecord, ReadsKeysWhereTheyStandAndTheLastOfEqualOnes) {
    const std::string whole = kit::run_record_text(sample());
    auto with = [&](const std::string& before_task, const std::string& from, const std::string& to) {
        // with() puts before_task just after the opening brace, ahead of "task", then replaces the
        // first occurrence of from with to. An empty from leaves the text as it is.
        std::string text = "{" + before_task + whole.substr(1);
        if (!from.empty()) text.replace(text.find(from), from.size(), to);
        return text;
    };
    // A cpu_ms of 5 placed before the record's own cpu_ms gives way to the later 1200. The deeply
    // nested "extra" value is skipped without error.
    const kit::RunRecord later = kit::parse_run_record(with("\"cpu_ms\": 5, \"extra\": {\"a\": {\"b\": [1, {\"c\": 2}]}},", "", ""));
    EXPECT_EQ(later.cpu_ms, 1200);
    // Here the extra cpu_ms comes after stderr_truncated, later than the record's own cpu_ms, so 7
    // wins.
    const kit::RunRecord earlier = kit::parse_run_record(with("", "\"stderr_truncated\": false", "\"stderr_truncated\": false, \"cpu_ms\": 7"));
    EXPECT_EQ(earlier.cpu_ms, 7);
    struct Case {
        const char* name;
        std::string text;
    } refused[] = {
        {"a key only in an object of its own", with("\"x\": {\"wall_ms\": 1},", "\"wall_ms\": 1300,", "")},
        {"a key only in an array", with("\"x\": [{\"wall_ms\": 1}],", "\"wall_ms\": 1300,", "")},
        {"a limit nested a level deeper", with("", "\"processes\": 64", "\"x\": {\"processes\": 64}")},
        {"a later output without its size", with("", "\"sandbox\"", "\"output\": {\"from\": null}, \"sandbox\"")},
        {"a number too large for any integer", with("", "\"cpu_ms\": 1200", "\"cpu_ms\": 1e400")},
        {"a fraction", with("", "\"cpu_ms\": 1200", "\"cpu_ms\": 1200.0")},
        {"text after the record", whole + "{}"},
        {"a control character in a string", with("", "oops\\n", "oops\n")},
        {"invalid UTF-8 in a string", with("", "oops", "o\xffps")},
    };
    // Each text either leaves a required key only where it does not count, or breaks JSON's rules,
    // so every one must throw.
    for (const Case& c : refused) EXPECT_THROW(kit::parse_run_record(c.text), kit::RecordError) << c.name;
}

// The quick reading of kitrun's own layout reads its plain records, and
// whatever it reads, spoilt anywhere, is what those bytes say: a record whose
// text is the bytes read. Anything else is the strict reader's.
TEST(RunRecord, TheQuickReadingTakesOnlyTheLayoutKitrunWrites) {
    // The plain and no_output variants are in the layout the quick reader takes. No_output has no
    // output source and no peak memory, and has an exit status of -3. The escaped and huge
    // variants fall outside that layout.
    kit::RunRecord plain = sample(), no_output = sample(), escaped = sample(), huge = sample();
    plain.stderr_tail = "";
    no_output.output_from = std::nullopt, no_output.peak_memory_kib = std::nullopt, no_output.exit_status = -3;
    no_output.stderr_tail = "", no_output.code = outcome::OK;
    escaped.stderr_tail = "a line\n";
    // 2^62 has 19 digits, more than the quick reader accepts, yet the strict parser must still
    // read it back exactly.
    huge.cpu_ms = int64_t{1} << 62;
    for (const kit::RunRecord& r : {plain, no_output}) {
        const std::string text = kit::run_record_text(r);
        const auto quick = kit::read_canonical_run_record(text);
        ASSERT_TRUE(quick) << text;
        EXPECT_EQ(kit::run_record_text(*quick), text);
    }
    for (const kit::RunRecord& r : {escaped, huge}) {
        const std::string text = kit::run_record_text(r);
        // The quick reader returns nothing for these, and the strict parser must still read them
        // back to the same bytes.
        EXPECT_FALSE(kit::read_canonical_run_record(text)) << text;
        EXPECT_EQ(kit::run_record_text(kit::parse_run_record(text)), text);
    }
    const std::string text = kit::run_record_text(no_output);
    int read = 0;
    // Each byte position of the no_output text is tried with 12 strings, both inserted (cut 0) and
    // replacing one byte (cut 1). Whatever the quick reader accepts must write back to exactly the
    // spoilt bytes.
    for (size_t i = 0; i < text.size(); ++i)
        for (const char* with : {"", " ", "0", "9", "-", "\"", "\\", "x", "\x01", "\xc3", "n", "\n"})
            for (size_t cut : {size_t{0}, size_t{1}}) {
                std::string spoilt = text;
                spoilt.replace(i, cut, with);
                if (const auto quick = kit::read_canonical_run_record(spoilt)) {
                    ++read;
                    EXPECT_EQ(kit::run_record_text(*quick), spoilt) << i << " " << with;
                }
            }
    // Without some accepted spoilings, the loop would also pass for a reader that refuses
    // everything.
    EXPECT_GT(read, 10);  // digits and letters of the values
}

}  // namespace
