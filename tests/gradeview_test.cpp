// gradeview: grade files of the real checkers and hand-made ones shown as a
// table, CSV and JSON; the CSV and JSON are parsed back and compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
// Set only when the header exists; CodePageTables skips itself without it.
#define KIT_HAVE_ICONV 1
#endif

#include "codepages.h"
#include "e2e.h"
#include "platform.h"
#include "verdicts.h"

namespace {

// The contest description as the viewer names it: joined with the platform's separator.
const std::string DESC = std::string("../tests") + platform::PATH_SEP + "verseny.dat";

// ---- Reading the output back -------------------------------------------------

struct Json {
    // The kind tells which member holds the value; a Bool keeps 1 or 0 in number, and a default
    // Json is Null.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // Fields stay in document order and duplicate keys are all kept; operator[] and has find the
    // first match.
    std::vector<std::pair<std::string, Json>> fields;

    // A missing key throws, so a viewer output lacking a field fails the test instead of reading a
    // default.
    const Json& operator[](const std::string& key) const {
        for (const auto& f : fields)
            if (f.first == key) return f.second;
        throw std::runtime_error("no key " + key);
    }
    bool has(const std::string& key) const {
        for (const auto& f : fields)
            if (f.first == key) return true;
        return false;
    }
    // Numbers are read as double; the cast truncates toward zero.
    long integer() const { return static_cast<long>(number); }
};

// A strict JSON reader: whatever it accepts is JSON.
class JsonReader {
public:
    // Only a reference to the text is kept, so the string must outlive the reader; show parses
    // json.out within one expression.
    explicit JsonReader(const std::string& s) : s_(s) {}
    // The whole text must be one value with nothing but whitespace after it, e.g. "{} x" fails
    // with "text after the value at 3".
    Json document() {
        Json v = value();
        space();
        if (p_ != s_.size()) fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error("JSON: " + what + " at " + std::to_string(p_));
    }
    // Skips only the four whitespace characters JSON allows.
    void space() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
    }
    void expect(char c) {
        space();
        if (p_ >= s_.size() || s_[p_] != c) fail(std::string("expected ") + c);
        ++p_;
    }
    // Looks past whitespace without consuming the character.
    bool next_is(char c) {
        space();
        return p_ < s_.size() && s_[p_] == c;
    }
    // Bytes from 0x20 up are copied unchanged, so UTF-8 text passes through; escapes are decoded
    // into out.
    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (p_ >= s_.size()) fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(s_[p_++]);
            if (c == '"') return out;
            // JSON forbids unescaped control characters, so this proves the viewer escaped every
            // control byte of a message.
            if (c < 0x20) fail("raw control character in a string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (p_ >= s_.size()) fail("bad escape");
            const char e = s_[p_++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (p_ + 4 > s_.size()) fail("bad \\u escape");
                    kit::append_utf8(out, static_cast<char32_t>(std::stoul(s_.substr(p_, 4), nullptr, 16)));
                    p_ += 4;
                    break;
                }
                default: fail("bad escape");
            }
        }
    }
    Json value() {
        space();
        Json v;
        if (p_ >= s_.size()) fail("no value");
        const char c = s_[p_];
        if (c == '{') {
            v.kind = Json::Object;
            ++p_;
            // The comma expression consumes the '}' and returns the empty object.
            if (next_is('}')) return ++p_, v;
            do {
                std::string key = string();
                expect(':');
                v.fields.emplace_back(key, value());
            } while (next_is(',') && ++p_);
            expect('}');
        } else if (c == '[') {
            v.kind = Json::Array;
            ++p_;
            if (next_is(']')) return ++p_, v;
            do v.items.push_back(value());
            while (next_is(',') && ++p_);
            expect(']');
        } else if (c == '"') {
            v.kind = Json::String;
            v.text = string();
        } else if (s_.compare(p_, 4, "null") == 0) {
            p_ += 4;
        } else if (s_.compare(p_, 4, "true") == 0 || s_.compare(p_, 5, "false") == 0) {
            v.kind = Json::Bool;
            v.number = c == 't';
            p_ += c == 't' ? 4 : 5;
        } else {
            v.kind = Json::Number;
            size_t used = 0;
            v.number = std::stod(s_.substr(p_), &used);
            p_ += used;
        }
        return v;
    }

    const std::string& s_;
    size_t p_ = 0;
};

// RFC 4180: records end in CR LF, quoted fields double their quotes.
std::vector<std::vector<std::string>> read_csv(const std::string& s) {
    // Characters are appended to the last field of the last record; a comma opens a new field and
    // CR LF a new record, so "a,b\r\n" gives {{"a","b"},{""}} before the fresh record is dropped.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    size_t p = 0;
    while (p < s.size()) {
        const char c = s[p++];
        if (c == '"') {
            for (;;) {
                if (p >= s.size()) throw std::runtime_error("CSV: unterminated quote");
                // Inside quotes a doubled quote yields one quote character, and a single quote
                // ends the quoted part; the ++p below steps past it.
                if (s[p] == '"' && (p + 1 >= s.size() || s[p + 1] != '"')) break;
                if (s[p] == '"') ++p;
                rows.back().back() += s[p++];
            }
            ++p;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && p < s.size() && s[p] == '\n') {
            ++p;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The last record must be the empty one a final CR LF opened; text after the last CR LF, or no
    // CR LF at all, throws. An empty input gives no records.
    if (rows.back() != std::vector<std::string>(1)) throw std::runtime_error("CSV: last record without CR LF");
    rows.pop_back();
    return rows;
}

// One record of the CSV and JSON forms.
struct Record {
    int test, criterion, grade;
    std::string message;
    long time;
    std::string outcome;
    // Present only when the viewer was given the contest description; the defaulted == tells
    // nullopt from 0.
    std::optional<int> points, max;
    bool operator==(const Record&) const = default;
};

// Lets gtest print records in failure messages.
std::ostream& operator<<(std::ostream& o, const Record& r) {
    o << r.test << "." << r.criterion << " grade " << r.grade << " \"" << r.message << "\" time " << r.time << " "
      << r.outcome;
    if (r.points) o << " points " << *r.points << "/" << *r.max;
    return o;
}

std::vector<Record> records_of(const Json& doc) {
    std::vector<Record> out;
    for (const Json& j : doc["records"].items) {
        Record r{static_cast<int>(j["test"].integer()), static_cast<int>(j["criterion"].integer()),
                 static_cast<int>(j["grade"].integer()), j["message"].text, j["time"].integer(), j["outcome"].text,
                 {}, {}};
        // Points and max are read together; points without max throws from operator[].
        if (j.has("points")) r.points = static_cast<int>(j["points"].integer()), r.max = static_cast<int>(j["max"].integer());
        out.push_back(r);
    }
    return out;
}

std::vector<Record> records_of(const std::vector<std::vector<std::string>>& rows) {
    std::vector<Record> out;
    // Eight header columns mean the points and max columns follow the six fixed ones.
    const bool points = rows.at(0).size() == 8;
    EXPECT_EQ(rows.at(0)[0] + rows[0][1] + rows[0][2] + rows[0][3] + rows[0][4] + rows[0][5],
              "testcriteriongrademessagetimeoutcome");
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& f = rows[i];
        EXPECT_EQ(f.size(), rows[0].size());
        // stoi and stol throw on a field that is not a number, failing the test.
        Record r{std::stoi(f.at(0)), std::stoi(f.at(1)), std::stoi(f.at(2)), f.at(3), std::stol(f.at(4)), f.at(5),
                 {}, {}};
        if (points) r.points = std::stoi(f.at(6)), r.max = std::stoi(f.at(7));
        out.push_back(r);
    }
    return out;
}

// ---- Running the viewer ------------------------------------------------------

const std::string VIEW = e2e::program("gradeview");

struct Shown {
    Json doc;
    std::vector<Record> records;
};

// What a terminal may be shown of a text: its control characters as their
// Unicode pictures (the JSON form keeps them, escaped as JSON escapes them).
std::string visible(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) kit::append_utf8(out, u == 0x7F ? 0x2421 : 0x2400 + u);
        else out += c;
    }
    return out;
}

// Applied to the JSON records to predict the CSV, which shows control characters as pictures where
// the JSON escapes them.
std::vector<Record> visible(std::vector<Record> records) {
    for (Record& r : records) r.message = visible(r.message);
    return records;
}

// No control byte but the line ends: nothing that can steer a terminal.
bool only_line_ends(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(s[i]);
        // A LF alone is allowed and a CR only directly before a LF; "a\r\n" passes, "a\rb" does
        // not.
        if (u == '\n' || (u == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) continue;
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// Runs --json and --csv with the same arguments: both succeed, both parse,
// and they hold the same records, the CSV's control characters shown.
Shown show(const e2e::Sandbox& box, std::vector<std::string> args, const std::string& cwd = ".") {
    // The same arguments go to both runs; only the first, the format option, differs.
    args.insert(args.begin(), "--json");
    const e2e::Result json = box.run(VIEW, args, cwd);
    args[0] = "--csv";
    const e2e::Result csv = box.run(VIEW, args, cwd);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(csv.status, 0) << csv.err;
    // Joined so one expectation covers the standard error of both runs.
    EXPECT_EQ(json.err + csv.err, "");
    Shown s;
    s.doc = JsonReader(json.out).document();
    s.records = records_of(s.doc);
    // The JSON records are taken as the truth and the CSV must match them once control characters
    // are turned into pictures.
    EXPECT_EQ(records_of(read_csv(csv.out)), visible(s.records));
    EXPECT_TRUE(only_line_ends(csv.out)) << csv.out;
    return s;
}

using Row = std::pair<int, std::string>;  // grade and message (UTF-8) of one criterion

// "1" n times, each followed by sep.
std::string ones(int n, const std::string& sep) {
    std::string s;
    // Each "1" has sep after it, so ones(3, " ") is "1 1 1 ", matching the trailing blank a times
    // line needs.
    for (int i = 0; i < n; ++i) s += "1" + sep;
    return s;
}

// The records a test of rows and time gives, with 1 point per cell. A time
// is an OK run; -1 a test never run.
void add_records(std::vector<Record>& out, int test, const std::vector<Row>& rows, long time, bool points,
                 const std::string& outcome = "") {
    for (size_t r = 0; r < rows.size(); ++r) {
        Record rec{test, static_cast<int>(r + 1), rows[r].first, rows[r].second, time,
                   !outcome.empty() ? outcome : time == -1 ? "not run" : "OK", {}, {}};
        // Grade 1 earns the one point; grade 0 or any other grade earns none.
        if (points) rec.points = rows[r].first == 1, rec.max = 1;
        out.push_back(rec);
    }
}

// ---- The real checkers -------------------------------------------------------

struct CheckerTest {
    // nullopt leaves that file unwritten, so the library reports it missing.
    std::optional<std::string> input, reference, output;
    std::vector<Row> rows;  // what the viewer must show
};

struct CheckerCase {
    std::string checker, task;
    // Criteria per test; the contest gets one test per entry of tests.
    int crits;
    std::vector<CheckerTest> tests;
};

// Each checker runs a contest of one test per verdict; the viewer must show
// every message in UTF-8, and the points are the criteria graded 1.
TEST(Gradeview, MessagesOfEveryChecker) {
    const std::string slots = "5\r\n1 1 0 0 1\r\n", persons = "3\r\n2 1 1\r\n";
    const std::string flights = "3 3\r\n1 2\r\n2 3\r\n1 3\r\n", items = "5\r\n1 2 3 4 5\r\n", set = "3\r\n1 3 5\r\n";
    // none is the blank row written for criterion 2 when criterion 1 fails.
    const Row right{1, "HELYES"}, format{0, "HIBA: Output formátum hiba"}, wrong{0, "HIBA: Hibás kimenet"}, none{0, ""};
    const CheckerCase cases[] = {
        {"chk_containers", "containers", 2,
         {{slots, "2\r\n", "2\r\n1\r\n", {right, right}},
          {slots, "2\r\n", "3\r\n", {{0, "HIBA: Hibás kimenet, a megoldás 2 és nem 3"}, none}},
          {slots, "2\r\n", "2\r\n", {right, {0, "HIBA: Output formátum hiba!"}}},
          {slots, "2\r\n", "2\r\n6\r\n", {right, {0, "HIBA: Hibás sorszám!"}}},
          {slots, "2\r\n", "2\r\n2\r\n", {right, {0, "HIBA: Hibás az első konténerhely!"}}},
          {slots, "2\r\n", "", {format, none}}}},
        {"chk_gifts", "gifts", 2,
         {{persons, "1\r\n", "1\r\n2 3\r\n", {right, right}},
          {persons, "1\r\n", "2\r\n", {{0, "HIBA: Hibás kimenet, a megoldás 1 és nem 2"}, none}},
          {persons, "1\r\n", "1\r\n3 3\r\n", {right, {0, "HIBA: Hibás módosítás"}}},
          {persons, "1\r\n", "1\r\n3 2\r\n", {right, {0, "HIBA: 2 kétszer kapna ajándékot"}}},
          {persons, "2\r\n", "2\r\n2 3\r\n", {right, format}}}},
        {"chk_flights", "flights", 2,
         {{flights, "3\r\n", "3\r\n1 2\r\n", {right, right}},
          {flights, "3\r\n", "2\r\n1\r\n", {{0, "HIBA: A meglátogatható városok száma hibás"}, none}},
          {flights, "3\r\n", "3\r\n3 2\r\n", {right, {0, "HIBA: Hibás járatszám"}}},
          {flights, "3\r\n", "3\r\n-7\r\n", {right, {0, "HIBA: Hibás járatszám: -7"}}},
          {flights, "3\r\n", "3\r\n1 two\r\n", {right, format}}}},
        {"chk_indices", "indices", 2,
         {{items, set, "3\r\n5 1 3\r\n", {right, right}},
          {items, set, "2\r\n1 3\r\n", {{0, "HIBA: Hibás kimenet, a megoldás 3 és nem 2"}, none}},
          {items, set, "3\r\n1 1 3\r\n", {right, wrong}},
          {items, set, "3\r\n0 1 3\r\n", {right, {0, "HIBA: Hibás sorszám"}}},
          {items, set, "3\r\n1 x 5\r\n", {right, format}}}},
        {"chk_choice", "choice", 1,
         {{"", "3 17 42\r\n", "17\r\n", {right}}, {"", "3 17 42\r\n", "4\r\n", {wrong}}, {"", "3\r\n", "0\r\n", {format}}}},
        {"chk_pair", "pair", 2,
         {{"", "5\r\n7\r\n", "5\r\n7\r\n", {right, right}},
          {"", "5\r\n7\r\n", "4\r\n7\r\n", {wrong, right}},
          {"", "5\r\n7\r\n", "five", {format, {0, "HIBA: nincs 2. sor"}}}}},
        {"chk_number", "number", 1,
         {{"", "5\r\n", "5\r\n", {right}},
          {"", "-3\r\n", "3\r\n", {{0, "HIBA: Hibás kimenet, a megoldás -3 és nem 3"}}},
          {"", "5\r\n", "x\r\n", {format}}}},
        // The library's own messages (Windows-1250) beside the checker's.
        {"chk_answer", "answer", 1,
         {{"", "5\r\n", "5\r\n", {right}},
          {"", "5\r\n", "7\r\n", {wrong}},
          {"", "5\r\n", "", {format}},
          {"", "5\r\n", std::nullopt, {{0, "HIBA: Nincs output állomány"}}},
          {std::nullopt, "5\r\n", "5\r\n", {{0, "TEST ERROR: Test input not found"}}},
          {"", std::nullopt, "5\r\n", {{0, "TEST ERROR: Test output not found"}}}}},
    };
    for (const CheckerCase& c : cases) {
        const int n = static_cast<int>(c.tests.size());
        e2e::Contest contest(c.task, n, c.crits);
        std::vector<Record> expected;
        int earned = 0;
        for (int t = 1; t <= n; ++t) {
            const CheckerTest& ct = c.tests[t - 1];
            // Test t runs 10 t, so each record's time identifies its test.
            contest.test(t, ct.input, ct.reference, ct.output, e2e::time_file(10 * t, 0));
            add_records(expected, t, ct.rows, 10 * t, true);
            for (const Row& row : ct.rows) earned += row.first == 1;
        }
        ASSERT_EQ(contest.check(c.checker).status, 0) << c.checker;
        // The checker wrote task.grd in "c", so the viewer runs there and reaches the description
        // through "../tests".
        const Shown s = show(contest, {c.task + ".grd", "../tests"}, "c");
        EXPECT_EQ(s.records, expected) << c.checker;
        EXPECT_EQ(s.doc["points"]["earned"].integer(), earned) << c.checker;
        // One point per cell, so the maximum is tests times criteria, e.g. 6 × 2 = 12 for
        // chk_containers.
        EXPECT_EQ(s.doc["points"]["max"].integer(), n * c.crits) << c.checker;
    }
}

// The library's start-up and time file messages, through a real checker.
TEST(Gradeview, LibraryMessagesOfARun) {
    e2e::Contest contest("answer", 2, 1);
    // Test 1 has no time file, so the library marks it and the test counts as not run, time -1.
    contest.test(1, "", "5", "5", std::nullopt);  // no time file
    contest.test(2, "", "5", "5");
    ASSERT_EQ(contest.check("chk_answer").status, 0);
    std::vector<Record> expected;
    add_records(expected, 1, {{0, "TEST ERROR: Time file not found"}}, -1, false);
    add_records(expected, 2, {{1, "HELYES"}}, 100, false);
    // No description is given, so the records carry no points.
    EXPECT_EQ(show(contest, {"answer.grd"}, "c").records, expected);

    // Without the program the library writes its message on row 1 of test 1 and an empty row 1 for
    // test 2, neither test run.
    contest.remove("c/answer.exe");
    ASSERT_EQ(contest.check("chk_answer").status, 0);
    expected.clear();
    add_records(expected, 1, {{0, "HIBA: nincs EXE állomány!"}}, -1, true);
    add_records(expected, 2, {{0, ""}}, -1, true);
    EXPECT_EQ(show(contest, {"answer.grd", "../tests"}, "c").records, expected);
}

// ---- Every message text, by its exact bytes --------------------------------

struct Text {
    // The grade file's bytes and the UTF-8 text the viewer must show for them.
    std::string bytes, utf8;
};

// Every message a checker or the library can write, as the grade file holds it.
const Text MESSAGES[] = {
    {"HELYES", "HELYES"},
    {"HIBA: Output form\xA0tum hiba", "HIBA: Output formátum hiba"},
    {"HIBA: Output form\xA0tum hiba!", "HIBA: Output formátum hiba!"},
    {"HIBA: Hib\xA0s kimenet", "HIBA: Hibás kimenet"},
    {"HIBA: Hib\xA0s kimenet, a megold\xA0s -2147483648 \x82s nem 2147483647",
     "HIBA: Hibás kimenet, a megoldás -2147483648 és nem 2147483647"},
    {"HIBA: Hib\xA0s sorsz\xA0m!", "HIBA: Hibás sorszám!"},
    {"HIBA: Hib\xA0s sorsz\xA0m", "HIBA: Hibás sorszám"},
    {"HIBA: Hib\xA0s az els\x8B kont\x82nerhely!", "HIBA: Hibás az első konténerhely!"},
    {"HIBA: Hib\xA0s m\xA2" "dos\xA1t\xA0s", "HIBA: Hibás módosítás"},
    {"HIBA: 12 k\x82tszer kapna aj\xA0nd\x82kot", "HIBA: 12 kétszer kapna ajándékot"},
    {"HIBA: A megl\xA0togathat\xA2 v\xA0rosok sz\xA0ma hib\xA0s", "HIBA: A meglátogatható városok száma hibás"},
    {"HIBA: Hib\xA0s j\xA0ratsz\xA0m: -5", "HIBA: Hibás járatszám: -5"},
    {"HIBA: Hib\xA0s j\xA0ratsz\xA0m", "HIBA: Hibás járatszám"},
    {"HIBA: nincs 2. sor", "HIBA: nincs 2. sor"},
    {"HIBA: nincs EXE \xE1llom\xE1ny!", "HIBA: nincs EXE állomány!"},
    {"HIBA: Nincs output \xE1llom\xE1ny", "HIBA: Nincs output állomány"},
    {"TEST ERROR: Time file not found", "TEST ERROR: Time file not found"},
    {"TEST ERROR: Test input not found", "TEST ERROR: Test input not found"},
    {"TEST ERROR: Test output not found", "TEST ERROR: Test output not found"},
    {"", ""},
};

std::string grades_line(const std::vector<int>& grades) {
    std::string s;
    for (int g : grades) {
        const std::string n = std::to_string(g);
        // Each grade is right-aligned in three columns; a wider number gets no padding and runs
        // into the one before, e.g. {1, -100} gives "  1-100", the case WideGrades reads back.
        s += std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n;
    }
    return s + "\r\n";
}

std::string message_line(int t, int r, const std::string& bytes) {
    std::string s = std::to_string(t) + "." + std::to_string(r) + " ";
    // Test numbers below 10 get a leading blank: test 3, criterion 1 gives " 3.1 ", test 12 gives
    // "12.1 ".
    if (t < 10) s.insert(0, 1, ' ');
    return s + bytes + "\r\n";
}

// A grade file of one criterion with these messages, grade 0, time t.
std::string one_criterion_grd(const std::vector<std::string>& messages) {
    // One grade line of zeros, one message line per test, then the times line "1 2 3 ... " with
    // its trailing blank, so test t has time t.
    std::string s = grades_line(std::vector<int>(messages.size(), 0)), times;
    for (size_t t = 1; t <= messages.size(); ++t) {
        s += message_line(static_cast<int>(t), 1, messages[t - 1]);
        times += std::to_string(t) + " ";
    }
    return s + times + "\r\n";
}

TEST(Gradeview, EveryMessageRoundTrips) {
    std::vector<std::string> bytes;
    std::vector<Record> expected;
    for (const Text& m : MESSAGES) {
        bytes.push_back(m.bytes);
        // Each message becomes its own test t with time t, grade 0, outcome OK and no points.
        add_records(expected, static_cast<int>(bytes.size()), {{0, m.utf8}}, static_cast<long>(bytes.size()), false);
    }
    e2e::Sandbox box;
    box.put("all.grd", one_criterion_grd(bytes));
    EXPECT_EQ(show(box, {"all.grd"}).records, expected);
    const e2e::Result table = box.run(VIEW, {"all.grd"});
    // The table must hold each text too; the empty message matches anywhere.
    for (const Text& m : MESSAGES) EXPECT_NE(table.out.find(m.utf8), std::string::npos) << m.utf8;
}

// Only row 1 gets the library's texts; the same bytes elsewhere are a checker's, code page 852.
TEST(Gradeview, LibraryTextsOnlyInRowOne) {
    e2e::Sandbox box;
    const std::string exe = "HIBA: nincs EXE \xE1llom\xE1ny!";
    // One test of two criteria, the same bytes on rows 1 and 2, and a times line of -1, so the
    // test was not run.
    box.put("x.grd", e2e::crlf("  0\n  0\n 1.1 ") + exe + e2e::crlf("\n 1.2 ") + exe + e2e::crlf("\n-1 \n"));
    const Shown s = show(box, {"x.grd"});
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0].message, "HIBA: nincs EXE állomány!");
    // Row 2 reads the same bytes as code page 852, which gives different letters for the two
    // non-ASCII bytes.
    EXPECT_EQ(s.records[1].message, "HIBA: nincs EXE ßllomßny!");
}

#ifdef KIT_HAVE_ICONV
// The system's own converter, or nullopt when it lacks the code page.
std::optional<std::string> iconv_utf8(const char* from, const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", from);
    // iconv_open reports an unknown code page as (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Four output bytes per input byte suffice: one byte of a single-byte code page becomes one
    // code point, at most four UTF-8 bytes.
    std::string in = bytes, out(bytes.size() * 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    const size_t done = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return std::nullopt;
    // ol is the space iconv left unused, so this keeps exactly the bytes written.
    out.resize(out.size() - ol);
    return out;
}
#endif

// The full tables against the system's converter, byte by byte.
TEST(Gradeview, CodePageTables) {
#ifdef KIT_HAVE_ICONV
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> cp852 = iconv_utf8("CP852", byte), cp1250 = iconv_utf8("CP1250", byte);
        // The first byte decides: a system without the converter skips the whole test; bytes it
        // cannot convert must read as "?" from the kit.
        if (!cp852 && b == 1) GTEST_SKIP() << "no CP852 converter on this system";
        EXPECT_EQ(kit::cp852_to_utf8(byte), cp852.value_or("?")) << "CP852 byte " << b;
        // The five bytes that Windows-1250 leaves undefined read as U+FFFD.
        EXPECT_EQ(kit::cp1250_to_utf8(byte), cp1250.value_or("\xEF\xBF\xBD")) << "CP1250 byte " << b;
    }
#else
    GTEST_SKIP() << "no iconv";
#endif
}

// Every byte a message can hold (all but CR and LF) comes back from the JSON
// and the CSV as its code page 852 character; the table shows control bytes
// as their pictures.
TEST(Gradeview, EveryByteOfAMessage) {
    // Bytes 1 to 255 without CR and LF are 253 bytes, cut into messages of 80, 80, 80 and 13, 80
    // being the longest message a grade file takes.
    std::vector<std::string> chunks(1);
    std::string all;
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n') continue;
        if (chunks.back().size() == 80) chunks.emplace_back();
        chunks.back() += static_cast<char>(b);
    }
    // The explicit length keeps the leading NUL; NUL, quote, backslash and comma are what JSON
    // escapes and CSV quotes.
    chunks.push_back(std::string("\0\"\\,", 4));
    e2e::Sandbox box;
    box.put("bytes.grd", one_criterion_grd(chunks));
    const Shown s = show(box, {"bytes.grd"});
    ASSERT_EQ(s.records.size(), chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(s.records[i].message, kit::cp852_to_utf8(chunks[i]));
    const e2e::Result table = box.run(VIEW, {"bytes.grd"});
    // The table must not pass a raw control byte to the terminal either.
    EXPECT_TRUE(only_line_ends(table.out));
    EXPECT_NE(table.out.find("\xE2\x90\x9B"), std::string::npos);  // the picture of ESC
}

// A chosen file or task name or an option reaches no terminal with its
// control bytes: every message shows them as the table does.
TEST(Gradeview, ControlBytesInMessagesAreShown) {
    e2e::Sandbox box;
    // The expected standard error below spells what must come out: a picture for each control byte
    // and U+FFFD for the last two bytes.
    const std::string esc = "\x1B]0;owned\x07\x1B[2J\xC2\x9B";
    box.put("tests/verseny.dat", "1\r\nt\r\n1\r\n1\r\n1\r\n1\r\n");
    auto expect_shown = [&](const std::vector<std::string>& args) {
        const e2e::Result r = box.run(VIEW, args);
        EXPECT_NE(r.status, 0) << args[0];
        // Every failure message is checked, not only its presence: no byte that steers a terminal
        // may remain.
        EXPECT_TRUE(only_line_ends(r.err)) << r.err;
        EXPECT_NE(r.err.find("\xE2\x90\x9B]0;owned\xE2\x90\x87\xE2\x90\x9B[2J\xEF\xBF\xBD"), std::string::npos)
            << r.err;
    };
    expect_shown({"missing" + esc + ".grd"});     // no such file
    expect_shown({"--" + esc});                    // unknown option
    expect_shown({esc + ".grd", "tests"});         // no task of the name the file gives
    expect_shown({"t.grd", "tests", "t" + esc});   // nor of the name given
#ifndef _WIN32  // no such file name on Windows
    // A single test whose times line lacks the trailing blank, so the file is refused and its name
    // is printed.
    box.put("bad" + esc + ".grd", "  1\r\n 1.1 x\r\n7\r\n");
    expect_shown({"bad" + esc + ".grd"});  // not a grade file
#endif
}

// ---- Layouts and points ------------------------------------------------------

TEST(Gradeview, TwentyTestsThreeCriteriaAndPoints) {
    // Points of row r in test t: 10 r + t; chk_answer grades row 1 only.
    std::string desc = "1\r\nbig\r\n1.0\r\n20\r\n3\r\n";
    for (int r = 1; r <= 3; ++r) {
        // Row r gives test t 10 r + t points, e.g. row 2 of test 3 is 23; the line break after
        // test 10 shows a row may span lines.
        for (int t = 1; t <= 20; ++t) desc += std::to_string(10 * r + t) + (t == 10 ? "\r\n" : " ");
        desc += "\r\n";
    }
    e2e::Contest contest("big", 20, 3);
    contest.put("tests/verseny.dat", desc);
    std::vector<Record> expected;
    long earned = 0, max = 0;
    for (int t = 1; t <= 20; ++t) {
        // Tests 3, 6, ..., 18 are right; test 20's time file gives -4, read as MLE.
        const bool right = t % 3 == 0;
        contest.test(t, "", "7", right ? "7" : "8", e2e::time_file(t, t == 20 ? -4 : 0));
        add_records(expected, t, {{right, right ? "HELYES" : "HIBA: Hibás kimenet"}, {0, ""}, {0, ""}},
                    t == 20 ? -4 : t, true, t == 20 ? "MLE" : "OK");
        for (int r = 1; r <= 3; ++r) {
            // The three records just added for test t are the last three of expected.
            Record& rec = expected[expected.size() - 4 + r];
            rec.max = 10 * r + t;
            // Points are earned only for grade 1: test 3 earns 13 of 13 + 23 + 33 = 69, as checked
            // below.
            rec.points = rec.grade == 1 ? *rec.max : 0;
            earned += *rec.points;
            max += *rec.max;
        }
    }
    ASSERT_EQ(contest.check("chk_answer").status, 0);
    // The last message line is test 20, criterion 3, with an empty message; from test 10 on there
    // is no leading blank.
    ASSERT_NE(contest.grade_file()->find("\r\n20.3 \r\n"), std::string::npos);

    const Shown s = show(contest, {"big.grd", "../tests/verseny.dat", "big"}, "c");
    EXPECT_EQ(s.records, expected);
    EXPECT_EQ(s.doc["points"]["earned"].integer(), earned);
    EXPECT_EQ(s.doc["points"]["max"].integer(), max);
    // Item 2 is test 3; item 19 below is test 20.
    EXPECT_EQ(s.doc["points"]["tests"].items.at(2)["earned"].integer(), 13);
    EXPECT_EQ(s.doc["points"]["tests"].items.at(2)["max"].integer(), 13 + 23 + 33);
    EXPECT_EQ(s.doc["criteria"].integer(), 3);
    EXPECT_EQ(s.doc["tests"].integer(), 20);
    EXPECT_EQ(s.doc["times"].items.at(19).integer(), -4);
    EXPECT_EQ(s.doc["outcomes"].items.at(19).text, "MLE");
    EXPECT_EQ(s.doc["outcomes"].items.at(18).text, "OK");

    // Without the contest description the layout comes from the file.
    std::vector<Record> no_points = expected;
    for (Record& r : no_points) r.points = r.max = std::nullopt;
    EXPECT_EQ(show(contest, {"big.grd"}, "c").records, no_points);

    const e2e::Result table = contest.run(VIEW, {"big.grd", "../tests"}, "c");
    // Six right tests earn 6 × 10 + (3 + 6 + ... + 18) = 123; the maximum is 20 × 60 + 3 × 210 =
    // 1830, so the total reads 123/1830.
    EXPECT_NE(table.out.find("\ntotal                 " + std::to_string(earned) + "/" + std::to_string(max) + "\n"),
              std::string::npos)
        << table.out;
    // Test 20 may earn 30 + 40 + 50 = 120 and earns nothing.
    EXPECT_NE(table.out.find("\n   20    -4  MLE         0/120  0 HIBA: Hibás kimenet  0            0\n"),
              std::string::npos)
        << table.out;
}

// The table, byte for byte, for a small run.
TEST(Gradeview, Table) {
    e2e::Contest contest("pair", 2, 2);
    // Criterion 1 is worth 3 and 4 points in tests 1 and 2, criterion 2 worth 5 and 6: test 1
    // earns 5 of 8, test 2 all 10, total 15 of 18.
    contest.put("tests/verseny.dat", "1\r\npair\r\n1.0\r\n2\r\n2\r\n3 4\r\n5 6\r\n");
    contest.test(1, "", "5\r\n7\r\n", "4\r\n7\r\n", e2e::time_file(1234, 0));
    contest.test(2, "", "5\r\n7\r\n", "5\r\n7\r\n", e2e::time_file(5, 0));
    ASSERT_EQ(contest.check("chk_pair").status, 0);
    const e2e::Result r = contest.run(VIEW, {"pair.grd", "../tests"}, "c");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "pair.grd: task pair, 2 tests, 2 criteria; points from " + DESC + "\n"
              " test  time  outcome  points  criterion 1            criterion 2\n"
              "    1  1234  OK          5/8  0 HIBA: Hibás kimenet  1 HELYES\n"
              "    2     5  OK        10/10  1 HELYES               1 HELYES\n"
              "total                  15/18\n");
    const e2e::Result plain = contest.run(VIEW, {"pair.grd"}, "c");
    // Without the description the header names no task and the points column goes, so the columns
    // shift.
    EXPECT_EQ(plain.out,
              "pair.grd: 2 tests, 2 criteria\n"
              "test  time  outcome  criterion 1            criterion 2\n"
              "   1  1234  OK       0 HIBA: Hibás kimenet  1 HELYES\n"
              "   2     5  OK       1 HELYES               1 HELYES\n");
}

// Files without tests or without criteria, and a task the description lacks.
TEST(Gradeview, NoTestsOrNoCriteria) {
    struct Case {
        const char* name;
        std::string desc;
        std::optional<std::string> task;  // nullopt: checker run on a task not in the description
        std::string grd;
        long criteria_with_desc;  // -1: the viewer refuses the description
        long criteria_alone;      // -1: unknown (null)
        long tests;
    } cases[] = {
        {"0 tests, 2 criteria", "1\r\nt\r\n1\r\n0\r\n2\r\n\r\n\r\n", "t", "\r\n\r\n\r\n", 2, -1, 0},
        {"2 tests, 0 criteria", "1\r\nt\r\n1\r\n2\r\n0\r\n", "t", "-1 -1 \r\n", 0, 0, 2},
        {"negative counts", "1\r\nt\r\n1\r\n-2\r\n2\r\n\r\n\r\n", "t", "\r\n\r\n\r\n", 2, -1, 0},
        {"task not in the description", "1\r\nother\r\n1\r\n1\r\n1\r\n1\r\n", std::nullopt, "\r\n", -1, -1, 0},
    };
    for (const Case& c : cases) {
        e2e::Sandbox box;
        box.put("tests/verseny.dat", c.desc);
        box.make_dir("c");
        // The checker writes the file; without an .exe it still does.
        ASSERT_EQ(box.run(e2e::program("chk_answer"), {"../tests", "t"}, "c").status, 0) << c.name;
        // The grade file is compared byte for byte, e.g. "-1 -1 \r\n" is only the times line of
        // two tests not run.
        ASSERT_EQ(box.get("c/t.grd"), c.grd) << c.name;

        const Shown alone = show(box, {"t.grd"}, "c");
        EXPECT_EQ(alone.doc["tests"].integer(), c.tests) << c.name;
        // With no grades in the file the number of criteria cannot be told, and the JSON holds
        // null.
        if (c.criteria_alone < 0) EXPECT_EQ(alone.doc["criteria"].kind, Json::Null) << c.name;
        else EXPECT_EQ(alone.doc["criteria"].integer(), c.criteria_alone) << c.name;
        // No case has a cell, so no records in any form.
        EXPECT_TRUE(alone.records.empty()) << c.name;

        if (c.criteria_with_desc < 0) {
            const e2e::Result r = box.run(VIEW, {"t.grd", "../tests"}, "c");
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.err, "gradeview: " + DESC + ": no task named \"t\"\n") << c.name;
            continue;
        }
        const Shown with = show(box, {"t.grd", "../tests"}, "c");
        EXPECT_EQ(with.doc["criteria"].integer(), c.criteria_with_desc) << c.name;
        EXPECT_EQ(with.doc["times"].items.size(), static_cast<size_t>(c.tests)) << c.name;
        // No cells means a maximum of 0 points.
        EXPECT_EQ(with.doc["points"]["max"].integer(), 0) << c.name;
    }
}

// Grades wider than their field run into the field before. A line that can
// be cut into fields in more than one way is shown in one of them, and a note
// on standard error says which; without the contest description every number
// of grades the line can be read as is tried against the rest of the file.
TEST(Gradeview, WideGrades) {
    e2e::Sandbox box;
    // One grade line of two tests, "1" and "-100" run together; the times line tells there are two
    // tests.
    box.put("w.grd", e2e::crlf("  1-100\n 1.1 a\n 2.1 b\n7 8 \n"));
    const Shown s = show(box, {"w.grd"});
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0].grade, 1);
    EXPECT_EQ(s.records[1].grade, -100);

    // -32768-32768 reads as 2 grades, as 3 (two ways) and as 4.
    const struct {
        int tests;
        std::vector<int> grades;
        std::string note;
    } cases[] = {
        {2, {-32768, -32768}, ""},
        {3, {-32, 768, -32768}, "gradeview: f.grd: line 1: grades wider than 3 characters run together, so the 3 "
                                "grades can be read in more than one way; shown as -32 768 -32768\n"},
        {4, {-32, 768, -32, 768}, ""},
    };
    for (const auto& c : cases) {
        std::string grd = "-32768-32768\r\n", times;
        for (int t = 1; t <= c.tests; ++t) {
            grd += std::string(" ") + char('0' + t) + ".1 m\r\n";
            times += "5 ";
        }
        box.put("f.grd", grd + times + "\r\n");
        // One task f of c.tests tests and one criterion, one point each.
        box.put("tests/verseny.dat", "1\r\nf\r\n1\r\n" + std::to_string(c.tests) + "\r\n1\r\n" + ones(c.tests, " ") + "\r\n");
        for (const bool with_desc : {false, true}) {
            std::vector<std::string> args = {"--json", "f.grd"};
            if (with_desc) args.push_back("tests");
            const e2e::Result r = box.run(VIEW, args);
            EXPECT_EQ(r.status, 0) << c.tests << ": " << r.err;
            // The note and the reading are the same with and without the description.
            EXPECT_EQ(r.err, c.note) << c.tests;
            std::vector<int> grades;
            for (const Record& rec : records_of(JsonReader(r.out).document())) grades.push_back(rec.grade);
            EXPECT_EQ(grades, c.grades) << c.tests << ", " << with_desc;
        }
    }
}

// ---- Files that are not what they should be ---------------------------------

// Every prefix of a real grade file, as a failed write leaves it, is refused
// with the line named, with and without the contest description.
TEST(Gradeview, TruncatedFiles) {
    e2e::Contest contest("pair", 3, 2);
    // Test 2's output lacks its second line, so the file holds a failing row 2 message as well.
    for (int t = 1; t <= 3; ++t) contest.test(t, "", "5\r\n7\r\n", t == 2 ? "5\r\n" : "5\r\n7\r\n");
    ASSERT_EQ(contest.check("chk_pair").status, 0);
    const std::string grd = *contest.grade_file();
    for (size_t len = 0; len < grd.size(); ++len) {
        contest.put("c/cut.grd", grd.substr(0, len));
        for (const bool with_desc : {false, true}) {
            std::vector<std::string> args = {"cut.grd"};
            if (with_desc) args.insert(args.end(), {"../tests", "pair"});
            const e2e::Result r = contest.run(VIEW, args, "c");
            EXPECT_EQ(r.status, 1) << len << " bytes, " << with_desc;
            EXPECT_EQ(r.out, "") << len;
            // An empty prefix has its own message; every other prefix names the line where reading
            // stopped.
            EXPECT_EQ(r.err.rfind(len == 0 ? "gradeview: cut.grd: the file is empty" : "gradeview: cut.grd: line ", 0),
                      0u)
                << r.err;
        }
    }
    // A file without tests cut short only shows against the description.
    contest.put("tests/verseny.dat", "1\r\npair\r\n1\r\n0\r\n2\r\n\r\n\r\n");
    // Two empty grade lines, so the description's 0 tests and 2 criteria expect a third line for
    // the times.
    contest.put("c/cut.grd", "\r\n\r\n");
    const e2e::Result r = contest.run(VIEW, {"cut.grd", "../tests", "pair"}, "c");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 3: missing (the times line)"), std::string::npos) << r.err;
}

TEST(Gradeview, NotAGradeFile) {
    // Two tests of one criterion; substr(0, 8) is just the grade line "  1  0\r\n".
    const std::string good_head = e2e::crlf("  1  0\n 1.1 HELYES\n 2.1 x\n");
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // what stderr holds after "gradeview: f.grd: "
    } cases[] = {
        {"an executable", std::string("MZ\x90\0\x03\0\0\0", 8), "line 1: the file ends inside this line"},
        {"line feeds only", "  1  0\n 1.1 HELYES\n 2.1 x\n7 8 \n", "line 1: a line feed without a carriage return"},
        {"a lone CR", "  1\r  0\r\n", "line 1: a carriage return inside the line"},
        {"a message line first", e2e::crlf(" 1.1 HELYES\n5 \n"), "line 1: a message line where the grade lines"},
        {"a letter among the grades", e2e::crlf("  1  x\n 1.1 a\n 2.1 b\n7 8 \n"), "line 1: not a line of at most 20 grades"},
        {"a grade -0", e2e::crlf(" -0  1\n 1.1 a\n 2.1 b\n7 8 \n"), "line 1: not a line of at most 20 grades"},
        {"fewer grades than tests", e2e::crlf("  1\n 1.1 a\n 2.1 b\n7 8 \n"), "line 3: not the times line of 1 test"},
        {"cut after a message line", e2e::crlf("  1  0\n  1  1\n 1.1 a\n"),
         "line 4: missing (the message of test 1, criterion 2): the file ends after line 3"},
        {"grades beyond 16 bits", e2e::crlf("32768  1\n 1.1 a\n 2.1 b\n7 8 \n"), "line 1: not a line of at most 20 grades"},
        {"messages out of order", e2e::crlf("  1  0\n 2.1 a\n 1.1 b\n7 8 \n"),
         "line 2: expected the message of test 1, criterion 1"},
        {"a message of 81 bytes", good_head.substr(0, 8) + " 1.1 " + std::string(81, 'x') + e2e::crlf("\n 2.1 x\n7 8 \n"),
         "line 2: a message of 81 bytes"},
        {"times without the last blank", good_head + "7 8\r\n", "line 4: not the times line of 2 tests"},
        {"a time with a leading zero", good_head + "7 08 \r\n", "line 4: not the times line of 2 tests"},
        {"a time beyond 32 bits", good_head + "7 2147483648 \r\n", "line 4: not the times line of 2 tests"},
        {"a line after the times", good_head + e2e::crlf("7 8 \n\n"), "line 5: a line after the times line"},
        {"a times line alone, not ending in a blank", e2e::crlf("  1  0\n"), "line 1: a grade file of one line"},
        {"grade lines without messages", e2e::crlf("  1  0\n  1  1\n"), "line 3: missing"},
        {"four grade lines", e2e::crlf("  1\n  1\n  1\n  1\n 1.1 a\n 1.2 b\n 1.3 c\n 1.4 d\n7 \n"),
         "line 5: the first message line follows 4 lines"},
        {"more than 20 times", ones(21, " ") + "\r\n", "line 1: more than 20 times"},
        {"no file bytes", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        e2e::Sandbox box;
        box.put("f.grd", c.bytes);
        const e2e::Result r = box.run(VIEW, {"f.grd"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // Each error starts with the file name and the exact reason, and nothing reaches standard
        // output.
        EXPECT_EQ(r.err.rfind("gradeview: f.grd: " + c.error, 0), 0u) << c.name << ": " << r.err;
    }
    e2e::Sandbox box;
    // A directory named like a grade file and a missing file both fail with exit code 1 and a
    // message naming the path.
    box.make_dir("d.grd");
    for (const char* path : {"d.grd", "none.grd"}) {
        const e2e::Result r = box.run(VIEW, {path});
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err.rfind(std::string("gradeview: ") + path + ": ", 0), 0u) << r.err;
    }
}

// The contest description read as a checker reads it: the last block of the
// name counts; a malformed one, a task beyond the kit's tables or a file of
// another layout is refused.
TEST(Gradeview, ContestDescription) {
    e2e::Contest contest("t", 1, 2);
    contest.test(1, "", "5\r\n7\r\n", "5\r\n7\r\n");
    // One test of two criteria, both right, so a block worth 3 and 4 points shows 7/7.
    ASSERT_EQ(contest.check("chk_pair").status, 0);
    struct Case {
        const char* name;
        std::string desc;
        int status;
        std::string out_or_err;  // part of the table, or the error
    } cases[] = {
        {"last block of the name counts", "2\r\nt\r\n1\r\n1\r\n2\r\n1\r\n1\r\nt\r\n1\r\n1\r\n2\r\n3\r\n4 and more\r\n",
         0, "\ntotal                    7/7\n"},
        {"points over two lines", "1\r\nt\r\n1\r\n1\r\n2\r\n\r\n3\r\n\r\n4\r\n", 0, "\ntotal                    7/7\n"},
        {"decimal comma", "1\r\nt\r\n1,5\r\n1\r\n2\r\n3\r\n4\r\n", 1,
         "gradeview: " + DESC + ": line 3: the real number of task block 1: not a valid number"},
        {"too few blocks", "2\r\nt\r\n1\r\n1\r\n2\r\n3\r\n4\r\n", 1,
         "gradeview: " + DESC + ": line 8: the real number of task block 2"},
        {"21 tests", "1\r\nt\r\n1\r\n21\r\n1\r\n" + ones(21, " ") + "\r\n", 1,
         "gradeview: " + DESC + ": line 6: the size of task block 1: more than 20 tests or 3 criteria, beyond"},
        {"another layout", "1\r\nt\r\n1\r\n2\r\n1\r\n1 1\r\n", 1,
         "gradeview: t.grd: line 1: not a line of 2 grades"},
        {"name differs by case", "1\r\nT\r\n1\r\n1\r\n2\r\n3\r\n4\r\n", 1, "no task named \"t\""},
    };
    for (const Case& c : cases) {
        contest.put("tests/verseny.dat", c.desc);
        const e2e::Result r = contest.run(VIEW, {"t.grd", "../tests"}, "c");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        // A success is looked for in the table, a failure in standard error.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.out_or_err), std::string::npos) << c.name << ": " << r.err;
    }
}

// A block beyond the kit's tables followed by a block of the same name
// within them: the checker refuses the first with code 201, and so does the
// viewer, instead of showing the points of the second.
TEST(Gradeview, AgreesWithTheCheckerOnABlockBeyondTheTables) {
    e2e::Contest contest("t", 1, 2);
    contest.test(1, "", "5\r\n7\r\n", "5\r\n7\r\n");
    ASSERT_EQ(contest.check("chk_pair").status, 0);
    // Block 1 is named t and holds 21 tests, beyond the kit's tables; block 2, also t, holds the
    // layout of t.grd.
    contest.put("tests/verseny.dat",
                "2\r\nt\r\n1\r\n21\r\n1\r\n" + ones(21, " ") + "\r\nt\r\n1\r\n1\r\n2\r\n3\r\n4\r\n");
    const e2e::Result view = contest.run(VIEW, {"t.grd", "../tests"}, "c");
    EXPECT_EQ(view.status, 1);
    EXPECT_NE(view.err.find(DESC + ": line 6: the size of task block 1: more than 20 tests"), std::string::npos)
        << view.err;
    // With the grade file gone, the checker run shows its own refusal of the same description.
    contest.remove("c/t.grd");
    e2e::expect_runtime_error(contest, "chk_pair", 201, 0x10, "checker");
}

TEST(Gradeview, CommandLine) {
    e2e::Sandbox box;
    // A lone CR LF is read as the times line of no tests, so the CSV is just its header.
    box.put("x.grd", "\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out_start, err_start;
    } cases[] = {
        {{"--help"}, 0, "Usage: gradeview", ""},
        {{}, 2, "", "gradeview: expected 1 to 3 arguments"},
        {{"--xml", "x.grd"}, 2, "", "gradeview: unknown option --xml"},
        {{"x.grd", "a", "b", "c"}, 2, "", "gradeview: expected 1 to 3 arguments"},
        {{"x.grd", "missing-dir"}, 1, "", "gradeview: missing-dir: cannot be opened"},
        {{"--csv", "--", "x.grd"}, 0, "test,criterion,grade,message,time,outcome\r\n", ""},
    };
    for (const auto& c : cases) {
        const e2e::Result r = box.run(VIEW, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out.rfind(c.out_start, 0), 0u) << r.out;
        EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
    }
}

}  // namespace
