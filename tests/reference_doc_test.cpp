// docs/reference.md against the definitions the programs use: its tables of
// run limits, outcome codes, exit statuses, unit and task states, run-record
// fields, the checkers' catalogue and contest.toml's keys must say what the
// code says, so a change to either fails here until both agree. The
// organiser's guide's complete contest.toml must be one contest reads.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checker_catalog.h"
#include "commands.h"
#include "config.h"
#include "kitrun_protocol.h"
#include "outcome.h"
#include "run_limits.h"
#include "run_record.h"
#include "unit_states.h"

namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

// Reads docs/<name> under the source tree whole and in binary, so line ends stay as they are; a
// file that cannot be opened gives no text, and every heading lookup below then fails.
std::string document(const char* name) {
    std::ifstream in(fs::path(KIT_SOURCE_DIR) / "docs" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string reference() { return document("reference.md"); }

// Removes every backquote anywhere in the cell, not only at its ends, then only spaces (not tabs)
// at both ends; for example " `cpu_ms` " becomes "cpu_ms", and a cell of blanks and backquotes
// only becomes "".
std::string trim(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The body rows of the first table after the line `heading`, each cell
// trimmed and without code marks.
std::vector<Row> table_after(const std::string& heading) {
    // The reference is read again for each table, so no call depends on where an earlier one
    // stopped.
    std::istringstream doc(reference());
    std::string line;
    // Skips lines until one equals the heading exactly; if none does, the stream is at its end,
    // the check below fails and no rows are gathered.
    while (std::getline(doc, line) && line != heading) {
    }
    EXPECT_EQ(line, heading) << "docs/reference.md has no heading " << heading;
    std::vector<Row> rows;
    bool in_table = false;
    while (std::getline(doc, line)) {
        // A line that does not start with "|" ends a table already begun; before a table it is
        // skipped, unless it starts the next section.
        if (line.rfind("|", 0) != 0) {
            if (in_table) break;
            if (line.rfind("#", 0) == 0) break;  // the next section: no table here
            continue;
        }
        in_table = true;
        Row row;
        std::string cell;
        // Dropping the leading "|" makes the first cell column 0; the closing "|" adds no empty
        // cell, because getline fails with nothing left, so "| a | b |" gives {a, b}.
        std::istringstream cells(line.substr(1));
        while (std::getline(cells, cell, '|')) row.push_back(trim(cell));
        rows.push_back(row);
    }
    // The header row and its |---| rule are rows too, so a real table has at least two, and both
    // are dropped.
    EXPECT_GE(rows.size(), 2u) << heading << ": no table";
    if (rows.size() >= 2) rows.erase(rows.begin(), rows.begin() + 2);  // the header and its rule
    return rows;
}

// A row too short for column c gives "" rather than throwing, so a missing cell shows up as a
// mismatch against the expected list.
std::vector<std::string> column(const std::vector<Row>& rows, size_t c) {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(c < r.size() ? r[c] : "");
    return out;
}

TEST(ReferenceDoc, RunLimitsAreTheRunnersLimits) {
    const auto rows = table_after("## Run limits");
    // Sizes are compared first so the index loop cannot read past LIMITS.
    ASSERT_EQ(rows.size(), std::size(kit::LIMITS));
    for (size_t i = 0; i < rows.size(); ++i) {
        const kit::LimitInfo& l = kit::LIMITS[i];
        // A fallback of 0 means the wall limit is derived from the CPU limit, and the document
        // shows the formula instead; the check after the loop fixes that formula, e.g. 1000 ms of
        // CPU gives 4000 ms.
        const std::string fallback = l.fallback ? std::to_string(l.fallback) : "3 × cpu_ms + 1000";
        EXPECT_EQ(rows[i], (Row{l.key, l.option, std::to_string(l.min) + " to " + std::to_string(l.max), fallback, l.help}));
    }
    EXPECT_EQ(kit::default_wall_ms(1000), 3 * 1000 + 1000);
}

// One row per outcome, in the order of outcome::ALL: code, name, title.
TEST(ReferenceDoc, OutcomeCodes) {
    std::vector<Row> expected;
    for (const outcome::Info& i : outcome::ALL)
        expected.push_back({std::to_string(i.code), std::string(i.name), std::string(i.title)});
    EXPECT_EQ(table_after("## Outcome codes"), expected);
}

// Status and name, as the tables' first two columns give them.
std::vector<Row> statuses(const std::string& heading) {
    std::vector<Row> out;
    // at() throws on a row with fewer than two cells, which the test reports as a failure instead
    // of reading past the row.
    for (const Row& r : table_after(heading)) out.push_back({r.at(0), r.at(1)});
    return out;
}

TEST(ReferenceDoc, KitrunExitStatuses) {
    using namespace kitrun_exit;
    // The rows are expected in this order, so the document must list the statuses in it too.
    const std::vector<Row> expected{{std::to_string(RAN), "RAN"},           {std::to_string(NO_SANDBOX), "NO_SANDBOX"},
                                    {std::to_string(USAGE), "USAGE"},       {std::to_string(BAD_CONTEST), "BAD_CONTEST"},
                                    {std::to_string(NO_PROGRAM), "NO_PROGRAM"}, {std::to_string(SLOT_BUSY), "SLOT_BUSY"}};
    EXPECT_EQ(statuses("### kitrun (checked)"), expected);
}

TEST(ReferenceDoc, ContestExitStatuses) {
    using namespace contest;
    // 0 and the usage error's 2 have no name of their own.
    const std::vector<Row> expected{{"0", ""},
                                    {std::to_string(EXIT_PROBLEMS), "EXIT_PROBLEMS"},
                                    {"2", ""},
                                    {std::to_string(EXIT_CANNOT), "EXIT_CANNOT"},
                                    {std::to_string(EXIT_INTERRUPTED), "EXIT_INTERRUPTED"}};
    EXPECT_EQ(statuses("### contest (checked)"), expected);
}

TEST(ReferenceDoc, UnitAndTaskStates) {
    std::vector<std::string> units, tasks;
    for (const auto& s : kit::UNIT_STATES) units.emplace_back(s.name);
    for (const auto& s : kit::TASK_STATES) tasks.emplace_back(s.name);
    EXPECT_EQ(column(table_after("## Unit states"), 0), units);
    EXPECT_EQ(column(table_after("## Task states"), 0), tasks);
}

// Nested objects become dotted paths and any other value (array, null, number) is one name, e.g.
// {"limits":{"cpu_ms":…}} gives "limits.cpu_ms"; ordered_json keeps the order to_json wrote, so
// the document's rows must follow it.
void flatten(const nlohmann::ordered_json& j, const std::string& prefix, std::vector<std::string>& into) {
    for (const auto& [key, value] : j.items()) {
        if (value.is_object())
            flatten(value, prefix + key + ".", into);
        else
            into.push_back(prefix + key);
    }
}

TEST(ReferenceDoc, RunRecordFields) {
    // The field list is whatever to_json emits for a default-built record.
    const nlohmann::ordered_json j = kit::RunRecord{};
    std::vector<std::string> fields;
    flatten(j, "", fields);
    EXPECT_EQ(column(table_after("## The run record: <task>.run<t>"), 0), fields);
}

TEST(ReferenceDoc, CheckersCatalogue) {
    std::vector<Row> expected;
    for (const kit::CheckerInfo& c : kit::CHECKERS) {
        // One number when the bounds are equal, otherwise "min to max", e.g. 1 and 3 give "1 to
        // 3".
        const std::string rows = c.min_rows == c.max_rows ? std::to_string(c.min_rows)
                                                          : std::to_string(c.min_rows) + " to " + std::to_string(c.max_rows);
        expected.push_back({std::string(c.program), rows, std::to_string(c.reference_rows)});
    }
    EXPECT_EQ(table_after("## The checkers' catalogue"), expected);
}

// contest.toml's keys: what contest's reader says it expects when it meets
// an unknown key of each table, against the keys the reference lists.
class ConfigKeys : public ::testing::Test {
protected:
    // One directory per process id, so test processes running at once do not share a contest.toml.
    fs::path dir = fs::temp_directory_path() / ("kit_reference_doc_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The reader's message for this contest.toml, empty when it is accepted.
    std::string refusal(const std::string& toml) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the reader opens it.
        std::ofstream(dir / "contest.toml", std::ios::binary) << toml;
        try {
            // Only whether the reader throws matters; the configuration it returns is discarded.
            contest::read_config(dir / "contest.toml", "contest.toml");
        } catch (const contest::ConfigError& e) {
            return e.what();
        }
        return "";
    }

    // "unknown key (expected a, b or c)": {a, b, c}, "a limit" as the limits' keys.
    static std::set<std::string> expanded(std::vector<std::string> keys) {
        // "a limit" in a message or table stands for every key in LIMITS, so both sides are
        // expanded the same way.
        std::set<std::string> out;
        for (const std::string& k : keys)
            if (k == "a limit")
                for (const kit::LimitInfo& l : kit::LIMITS) out.insert(l.key);
            else
                out.insert(k);
        return out;
    }

    std::set<std::string> expected_keys(const std::string& toml) {
        const std::string m = refusal(toml);
        const size_t at = m.find("(expected ");
        EXPECT_NE(at, std::string::npos) << m;
        if (at == std::string::npos) return {};
        // "(expected " is 10 characters long; the list runs to the next ")", and each " or " is
        // turned into ", " so that "name, date or language" splits into three keys.
        std::string list = m.substr(at + 10, m.find(')', at) - at - 10);
        for (size_t or_at; (or_at = list.find(" or ")) != std::string::npos;) list.replace(or_at, 4, ", ");
        std::vector<std::string> keys;
        std::istringstream s(list);
        for (std::string k; std::getline(s, k, ',');) keys.push_back(trim(k));
        return expanded(keys);
    }
};

// Appended to each sample so that it has a task; the bogus key in each sample is the one the
// reader must refuse.
const std::string TASK = "[tasks.a]\nchecker = \"chk_answer\"\n";

TEST_F(ConfigKeys, EveryTableListsTheKeysTheReaderTakes) {
    const struct {
        const char* heading;
        std::string toml;
    } tables[] = {
        {"### Top-level tables (checked)", "bogus = 1\n" + TASK},
        {"### [contest] (checked)", "[contest]\nbogus = 1\n" + TASK},
        {"### [limits] (checked)", "[limits]\nbogus = 1\n" + TASK},
        {"### [compile] (checked)", "[compile]\nbogus = 1\n" + TASK},
        {"### [languages.NAME] (checked)", "[languages.x]\nbogus = 1\n" + TASK},
        {"### [tasks.NAME] (checked)", TASK + "bogus = 1\n"},
        {"### compare (checked)", "[tasks.a]\nchecker = \"chk_compare\"\ncompare = { bogus = 1 }\n"},
        {"### checker_limits (checked)",
         "[tasks.a]\nchecker_program = \"c\"\nprotocol = \"kattis\"\nchecker_limits = { bogus = 1 }\n"},
    };
    // Compared as sets, so neither order nor a repeated key matters, only that both sides name the
    // same keys.
    for (const auto& t : tables)
        EXPECT_EQ(expanded(column(table_after(t.heading), 0)), expected_keys(t.toml)) << t.heading;
}

TEST_F(ConfigKeys, CompilerAndCheckerLimitsDefaultsAndRanges) {
    const kit::RunLimits compiler = contest::default_compiling().limits;
    std::map<std::string, std::string> expected;
    // l.field points to a member of RunLimits, so this reads that limit from the compiler's
    // default limits.
    for (const kit::LimitInfo& l : kit::LIMITS) expected[l.key] = std::to_string(compiler.*l.field);
    std::map<std::string, std::string> documented;
    // Keyed by name, so the document's row order is free, but each row must give the compiler's
    // default for its key.
    for (const Row& r : table_after("#### The compiler's limits (checked)")) documented[r.at(0)] = r.at(1);
    EXPECT_EQ(documented, expected);

    const contest::CheckerLimits defaults;
    const std::map<std::string, int64_t> checker{{"cpu_ms", defaults.cpu_ms},
                                                 {"wall_ms", defaults.wall_ms},
                                                 {"memory_mib", defaults.memory_mib},
                                                 {"output_kib", defaults.output_kib}};
    // Column 3 holds the default and column 2 the range; a value of 0 is written so the reader
    // refuses it, and its message must end with the documented range.
    for (const Row& r : table_after("### checker_limits (checked)")) {
        ASSERT_TRUE(checker.count(r.at(0))) << r.at(0);
        EXPECT_EQ(r.at(3), std::to_string(checker.at(r.at(0)))) << r.at(0);
        // The range as the reader states it when a value is out of it.
        const std::string m = refusal("[tasks.a]\nchecker_program = \"c\"\nprotocol = \"kattis\"\nchecker_limits = { " +
                                      r.at(0) + " = 0 }\n");
        EXPECT_TRUE(m.ends_with("must be a whole number from " + r.at(2))) << m;
    }
}

TEST_F(ConfigKeys, TheGuidesCompleteExampleIsAccepted) {
    const std::string guide = document("organiser-guide.md");
    const size_t section = guide.find("## contest.toml, field by field");
    ASSERT_NE(section, std::string::npos);
    // 8 is the length of "```toml\n"; the example is the first toml block after the section, up to
    // the next closing fence.
    const size_t from = guide.find("```toml\n", section), to = guide.find("```\n", from + 8);
    ASSERT_NE(to, std::string::npos);
    const std::string example = guide.substr(from + 8, to - from - 8);
    // The example must include a language table, so the acceptance check below covers that table
    // too.
    EXPECT_NE(example.find("[languages."), std::string::npos);
    EXPECT_EQ(refusal(example), "");
}

}  // namespace

#endif
