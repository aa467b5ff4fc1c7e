/*
 * Shared helpers of the end-to-end tests that work on every platform. Each Sandbox owns a fresh
 * temporary directory, which its destructor deletes, and its file calls take paths relative to
 * that root. Contest lays out one task's description and contestant directory in a sandbox, runs a
 * checker there and reads back the grade file. grd and one_test_grd build the grade file a test
 * expects. The platform's Sandbox::run calls record_run after each run, which keeps a copy only
 * when KIT_E2E_RECORD is set.
 */
#include "e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "table_limits.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace e2e {

// For example "a\nb" becomes "a\r\nb", and a "\r\n" already in the text becomes "\r\r\n".
std::string crlf(std::string_view text) {
    std::string s;
    for (char c : text) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

std::string time_file(int32_t a, int32_t b) { return kit::time_file_bytes({a, b}); }

// t counts from 1, so test 1 takes TEX's first entry.
char suffix(int t) { return TEX[t - 1]; }

std::string program(const std::string& name) { return std::string(KIT_BIN_DIR) + "/" + name + KIT_EXE_SUFFIX; }

double time_scale() {
    const char* text = std::getenv("KIT_TEST_TIME_SCALE");
    // An unparsable value reads as 0, and anything below 1 falls back to 1: "2.5" gives 2.5, while
    // "0.5" gives 1.
    const double scale = text ? std::strtod(text, nullptr) : 1;
    return scale >= 1 ? scale : 1;
}

int64_t scaled_ms(int64_t ms) { return static_cast<int64_t>(static_cast<double>(ms) * time_scale()); }

Sandbox::Sandbox() {
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() / ("kit-" + std::to_string(rd()));
        // create_directory returns false when the name is already taken, so a collision just draws
        // another number; other failures throw.
        if (fs::create_directory(p)) {
            root_ = p.string();
            break;
        }
    }
}

Sandbox::~Sandbox() {
    // The error_code form keeps the destructor from throwing.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void Sandbox::run_as_other_user() {
    other_user_ = true;
    const auto dirs = fs::perms::all;
    const auto files = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(root_, dirs);
    // Only entries present at this call are changed: directories get mode 0777 and files get mode
    // 0644.
    for (const auto& e : fs::recursive_directory_iterator(root_))
        fs::permissions(e.path(), e.is_directory() ? dirs : files);
}

void Sandbox::put(const std::string& rel, const std::string& bytes) const {
    fs::path p = path(rel);
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking the stream state after the write also catches a failed open.
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

std::string Sandbox::get(const std::string& rel) const {
    std::ifstream f(path(rel), std::ios::binary);
    // A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Sandbox::exists(const std::string& rel) const {
    std::error_code ec;
    // symlink_status makes a dangling link count as present.
    return fs::exists(fs::symlink_status(path(rel), ec));
}

void Sandbox::remove(const std::string& rel) const {
    std::error_code ec;
    fs::remove_all(path(rel), ec);
}

void Sandbox::make_dir(const std::string& rel) const { fs::create_directories(path(rel)); }

void record_run(const Sandbox& box, const std::string& cwd, const Result& r) {
    const char* dir = std::getenv("KIT_E2E_RECORD");
    if (dir == nullptr || *dir == '\0') return;
    // Named after the test and the run's place in it, the same in every build.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    // A '/' in a test name would otherwise make a subdirectory.
    std::replace(name.begin(), name.end(), '/', '_');
    static std::string last;
    static int runs = 0;
    // The run counter restarts with each test, so the third run of Suite.Case is kept as
    // "Suite.Case.3".
    if (name != last) last = name, runs = 0;
    name += '.';
    name += std::to_string(++runs);

    std::string rec = "status " + std::to_string(r.status) + "\nstdout\n" + r.out + "\nstderr\n" + r.err + "\n";
    std::vector<std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(box.path(cwd), ec))
        if (e.is_regular_file(ec)) files.push_back(e.path().filename().string());
    // The names are sorted so the record does not depend on directory order. Subdirectories are
    // left out, and a missing directory gives no files.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) rec += "file " + f + "\n" + box.get(cwd + "/" + f) + "\n";

    fs::create_directories(dir);
    std::ofstream(fs::path(dir) / name, std::ios::binary) << rec;
}

Contest::Contest(const std::string& task_name, int tests, int crits) : task(task_name) {
    // For example, task "t" with 2 tests and 1 criterion gives "1\nt\n1.0\n2\n1\n1 1 \n" before
    // crlf.
    std::string desc = "1\n" + task + "\n1.0\n" + std::to_string(tests) + "\n" + std::to_string(crits) + "\n";
    for (int r = 0; r < crits; ++r) {
        for (int t = 0; t < tests; ++t) desc += "1 ";
        desc += "\n";
    }
    put("tests/verseny.dat", crlf(desc));
    put("c/" + task + ".exe", "MZ");
}

void Contest::test(int t, std::optional<std::string> input, std::optional<std::string> reference,
                   std::optional<std::string> output, std::optional<std::string> time) const {
    const std::string s(1, suffix(t));
    if (input) put("tests/" + task + ".be" + s, *input);
    if (reference) put("tests/" + task + ".ki" + s, *reference);
    if (output) put("c/" + task + ".ki" + s, *output);
    if (time) put("c/" + task + ".st" + s, *time);
}

Result Contest::check(const std::string& checker) const {
    // The old grade file is removed first, so grade_file sees only what this run writes.
    remove("c/" + task + ".grd");
    return run(program(checker), {"../tests", task}, "c");
}

std::optional<std::string> Contest::grade_file() const {
    if (!exists("c/" + task + ".grd")) return std::nullopt;
    return get("c/" + task + ".grd");
}

std::string one_test_grd(const Rows& rows, int32_t time) { return grd({rows}, {time}); }

std::string grd(const std::vector<Rows>& tests, const std::vector<int32_t>& times) {
    auto field = [](const std::string& v, size_t width) {
        // Right-aligns v in width columns; a longer value is kept whole.
        return std::string(v.size() < width ? width - v.size() : 0, ' ') + v;
    };
    // The criterion count comes from the first test, and every test's rows are indexed up to it.
    const size_t crits = tests.empty() ? 0 : tests[0].size();
    std::string s;
    for (size_t r = 0; r < crits; ++r) {
        for (const Rows& rows : tests) s += field(std::to_string(rows[r].first), 3);
        s += "\r\n";
    }
    for (size_t t = 0; t < tests.size(); ++t)
        for (size_t r = 0; r < crits; ++r)
            s += field(std::to_string(t + 1), 2) + "." + std::to_string(r + 1) + " " + tests[t][r].second + "\r\n";
    for (int32_t time : times) s += std::to_string(time) + " ";
    return s + "\r\n";
}

}  // namespace e2e
