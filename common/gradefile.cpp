#include "gradefile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform.h"

namespace kit {

namespace {

// Far above the largest grade file (about 6 KB: 3 x 20 grades, 60 messages, 20 times).
constexpr size_t MAX_FILE = 64 * 1024;

Error line_error(size_t line, const std::string& what) { return Error("line " + std::to_string(line) + ": " + what); }

// The decimal text a checker writes for n: no plus sign, no leading zeros.
bool canonical_number(std::string_view s, int64_t lo, int64_t hi, int64_t& value) {
    size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    if (i == s.size() || s.size() - i > 10) return false;
    if (s[i] == '0' && (s.size() > i + 1 || i == 1)) return false;  // leading zero, or -0
    int64_t v = 0;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + (s[k] - '0');
    }
    value = i == 1 ? -v : v;
    return value >= lo && value <= hi;
}

std::string right_aligned(int64_t n, size_t width) {
    std::string s = std::to_string(n);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// Splits into lines ended by CR LF; anything else is a truncated or foreign file.
std::vector<std::string_view> split_lines(std::string_view bytes) {
    if (bytes.empty()) throw Error("the file is empty; a grade file holds at least one line (truncated?)");
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t line = lines.size() + 1;
        const size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            throw line_error(line, "the file ends inside this line, before its CR LF: the file is truncated");
        if (bytes[end] == '\n')
            throw line_error(line,
                             "a line feed without a carriage return: grade file lines end in CR LF, "
                             "so this is not a grade file as a checker writes it");
        if (end + 1 == bytes.size())
            throw line_error(line, "the file ends between the CR and the LF of this line: the file is truncated");
        if (bytes[end + 1] != '\n') throw line_error(line, "a carriage return inside the line: not a grade file");
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// A grade line: grades (signed 16-bit), each right-aligned in 3 characters
// and written whole when wider. Every way of cutting the line into such
// fields is counted, since grades wider than 3 characters run together.
struct GradeCuts {
    std::vector<std::vector<int>> ways;  // [p][k]: ways to read s[p..] as exactly k fields, capped at 2
    std::vector<std::vector<std::pair<size_t, int>>> first;  // [p][k]: width and value of the first field of one way
};

GradeCuts cut_grades(std::string_view s, int n) {
    const size_t len = s.size();
    GradeCuts c{std::vector<std::vector<int>>(len + 1, std::vector<int>(n + 1, 0)),
                std::vector<std::vector<std::pair<size_t, int>>>(len + 1, std::vector<std::pair<size_t, int>>(n + 1))};
    c.ways[len][0] = 1;
    for (size_t p = len; p-- > 0;) {
        for (size_t w = 3; w <= 6 && p + w <= len; ++w) {
            std::string_view field = s.substr(p, w);
            size_t first = field.find_first_not_of(' ');
            int64_t v;
            if (first == std::string_view::npos || !canonical_number(field.substr(first), -32768, 32767, v) ||
                right_aligned(v, 3) != field)
                continue;
            for (int k = 1; k <= n; ++k) {
                if (c.ways[p + w][k - 1] == 0) continue;
                if (c.ways[p][k] == 0) c.first[p][k] = {w, static_cast<int>(v)};  // the narrowest first field
                c.ways[p][k] = std::min(2, c.ways[p][k] + c.ways[p + w][k - 1]);
            }
        }
    }
    return c;
}

// Reads a line of n grades. When wide grades run together so that it can be
// read in more than one way, the reading with the narrowest fields first is
// taken, and a note says so.
std::vector<int> parse_grades(std::string_view s, int n, size_t line, std::vector<std::string>& notes) {
    const GradeCuts c = cut_grades(s, n);
    if (c.ways[0][n] == 0)
        throw line_error(line,
                         "not a line of " + count_of(n, "grade", "grades") + ", each right-aligned in 3 characters");
    std::vector<int> grades;
    for (size_t p = 0; grades.size() < static_cast<size_t>(n);) {
        const auto [w, v] = c.first[p][n - static_cast<int>(grades.size())];
        grades.push_back(v);
        p += w;
    }
    if (c.ways[0][n] > 1) {
        std::string taken;
        for (int g : grades) taken.append(" ").append(std::to_string(g));
        notes.push_back("line " + std::to_string(line) + ": grades wider than 3 characters run together, so the " +
                        count_of(n, "grade", "grades") + " can be read in more than one way; shown as" + taken);
    }
    return grades;
}

// The times line: every time (signed 32-bit) followed by one blank. With
// count < 0 any number of times is taken.
std::optional<std::vector<int32_t>> parse_times(std::string_view s, int count) {
    std::vector<int32_t> times;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t blank = s.find(' ', pos);
        int64_t v;
        if (blank == std::string_view::npos ||
            !canonical_number(s.substr(pos, blank - pos), std::numeric_limits<int32_t>::min(),
                              std::numeric_limits<int32_t>::max(), v))
            return std::nullopt;
        times.push_back(static_cast<int32_t>(v));
        pos = blank + 1;
    }
    if (count >= 0 && times.size() != static_cast<size_t>(count)) return std::nullopt;
    return times;
}

// " t.r " begins the message line of test t, row r.
std::string message_prefix(int t, int r) { return right_aligned(t, 2) + "." + std::to_string(r) + " "; }

bool looks_like_message_line(std::string_view s) {
    return s.size() >= 5 && s[2] == '.' && s[3] >= '0' && s[3] <= '9' && s[4] == ' ';
}

GradeFile parse_with(const std::vector<std::string_view>& lines, GradeShape layout) {
    const int C = layout.crits, N = layout.tests;
    const size_t expected = static_cast<size_t>(C) + static_cast<size_t>(N) * C + 1;
    const std::string shape = count_of(C, "criterion", "criteria") + " and " + count_of(N, "test", "tests");
    auto line_at = [&](size_t line, const std::string& what) {
        if (line > lines.size())
            throw line_error(line, "missing (" + what + "): the file ends after line " + std::to_string(lines.size()) +
                                       ", but a grade file of " + shape + " has " + std::to_string(expected) +
                                       " lines; the file is truncated");
        return lines[line - 1];
    };

    GradeFile g;
    g.crits = C;
    g.tests = N;
    size_t line = 0;
    for (int r = 1; r <= C; ++r) {
        ++line;
        g.grades.push_back(parse_grades(line_at(line, "grades of criterion " + std::to_string(r)), N, line, g.notes));
    }
    g.messages.assign(C, std::vector<std::string>(N));
    for (int t = 1; t <= N; ++t) {
        for (int r = 1; r <= C; ++r) {
            ++line;
            const std::string prefix = message_prefix(t, r);
            const std::string what = "the message of test " + std::to_string(t) + ", criterion " + std::to_string(r);
            std::string_view s = line_at(line, what);
            if (s.substr(0, prefix.size()) != prefix)
                throw line_error(line, "expected " + what + ", a line beginning \"" + prefix + "\"");
            s.remove_prefix(prefix.size());
            if (s.size() > MAXMSG)
                throw line_error(line, "a message of " + std::to_string(s.size()) + " bytes; messages hold at most 80");
            g.messages[r - 1][t - 1] = std::string(s);
        }
    }
    ++line;
    std::optional<std::vector<int32_t>> times = parse_times(line_at(line, "the times line"), N);
    if (!times)
        throw line_error(
            line, "not the times line of " + count_of(N, "test", "tests") + " (each time followed by one blank)");
    g.times = *times;
    if (lines.size() > expected)
        throw line_error(expected + 1, "a line after the times line; a grade file of " + shape + " has " +
                                           std::to_string(expected) + " lines");
    return g;
}

// Without the contest description: the first message line " 1.1 " follows
// the C grade lines, and the message lines give N. A file of one line has
// no criteria (only the times line); a file without message lines has no tests.
GradeFile infer(const std::vector<std::string_view>& lines) {
    const size_t L = lines.size();
    if (L == 1) {
        if (lines[0].empty()) {
            GradeFile g;
            g.crits_known = false;
            return g;
        }
        std::optional<std::vector<int32_t>> times = parse_times(lines[0], -1);
        if (!times)
            throw line_error(1,
                             "a grade file of one line holds only the times line, each time followed by one "
                             "blank; this is not one (truncated, or not a grade file)");
        if (times->size() > MAXTEST) throw line_error(1, "more than 20 times: not a grade file of this kit");
        return parse_with(lines, {0, static_cast<int>(times->size())});
    }
    size_t first = 0;
    while (first < L && !looks_like_message_line(lines[first])) ++first;
    if (first == L) {
        for (size_t i = 0; i < L; ++i)
            if (!lines[i].empty())
                throw line_error(L + 1, "missing: the file ends after line " + std::to_string(L) +
                                            " with no message line, yet line " + std::to_string(i + 1) +
                                            " is not empty; the file is truncated or not a grade file");
        GradeFile g;  // no tests: every line is empty, whatever the number of criteria
        g.crits_known = false;
        return g;
    }
    const int C = static_cast<int>(first);
    if (C == 0) throw line_error(1, "a message line where the grade lines begin: not a grade file");
    if (C > MAXCRIT)
        throw line_error(first + 1, "the first message line follows " + std::to_string(C) +
                                        " lines, but a task has at most 3 criteria: not a grade file");
    // N is the number of grades on line 1. Grades wider than 3 characters run
    // together, so the line may be read as several numbers of grades: each is
    // tried. Lines after the grades are N x C message lines and the times, so
    // at most one of them fits the whole file.
    const GradeCuts cuts = cut_grades(lines[0], MAXTEST);
    std::vector<int> readings;
    for (int k = 0; k <= MAXTEST; ++k)
        if (cuts.ways[0][k] > 0) readings.push_back(k);
    if (readings.empty())
        throw line_error(1, "not a line of at most 20 grades, each right-aligned in 3 characters: not a grade file");
    // When none fits, the reason given is that of the reading nearest to the
    // number of tests the message lines tell.
    size_t messages = 0;
    while (first + messages < L && looks_like_message_line(lines[first + messages])) ++messages;
    const int told = static_cast<int>((messages + C - 1) / C);
    std::stable_sort(readings.begin(), readings.end(),
                     [&](int a, int b) { return std::abs(a - told) < std::abs(b - told); });
    std::optional<Error> why;
    for (int N : readings) {
        try {
            return parse_with(lines, {C, N});
        } catch (const Error& e) {
            if (!why) why = e;
        }
    }
    throw *why;
}

}  // namespace

std::string count_of(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string read_grade_bytes(const std::string& path) {
    platform::Handle h;
    if (uint16_t code = platform::open_read(path, h))
        throw Error(code == 2 || code == 3 ? "no such file" : "cannot be opened (not a readable regular file)");
    std::string bytes;
    char buf[8192];
    uint16_t failure = 0;
    while (bytes.size() <= MAX_FILE) {
        size_t got = 0;
        if ((failure = platform::read(h, buf, sizeof buf, got)) != 0 || got == 0) break;
        bytes.append(buf, got);
    }
    platform::close(h);
    if (failure) throw Error("cannot be read");
    if (bytes.size() > MAX_FILE) throw Error("far larger than any grade file: not a grade file");
    return bytes;
}

GradeFile parse_grade_file(std::string_view bytes, std::optional<GradeShape> layout) {
    const std::vector<std::string_view> lines = split_lines(bytes);
    return layout ? parse_with(lines, *layout) : infer(lines);
}

}  // namespace kit
