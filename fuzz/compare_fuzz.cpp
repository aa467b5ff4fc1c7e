// chk_compare's EVAL over arbitrary outputs and options. Input: a byte of
// options (mode, case, numbers, criteria), a byte of tolerances, the
// reference output, "\|", the contestant output (a backslash inside the
// reference output is written twice). The verdicts are checked against plain
// models of the comparisons, and an output compared with itself is right.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checker.h"
#include "harness.h"
#include "iostatus.h"
#include "options.h"
#include "results.h"

namespace {

using compare::Mode;

// The white-space separated tokens of a file.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    std::string t;
    for (const char c : s + ' ') {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!t.empty()) out.push_back(t);
            t.clear();
        } else {
            t += c;
        }
    }
    return out;
}

// The lines of a file (LF, CR LF or a lone CR ends one), blanks and tabs at
// their ends and empty lines at the end left out.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::string line;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != '\r' && s[i] != '\n') {
            line += s[i];
            continue;
        }
        if (i == s.size() && line.empty()) break;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        out.push_back(line);
        line.clear();
        if (i < s.size() && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// One run of EVAL on the reference output o and the contestant output c.
void run_eval(const std::string& reference, const std::string& output, int crits) {
    fuzz::put("o", reference);
    fuzz::put("c", output);
    fuzz::reset_library();
    TASK.CRITS = static_cast<int16_t>(crits);
    TASK.TESTS = TCASE = ATC = 1;
    TINF.open("o");
    TOUTF.open("o");
    COUTF.open("c");
    FUZZ_ASSERT(io_result() == 0);
    FUZZ_ASSERT(fuzz::run(EVAL) == -1);  // nothing in an output ends the run
    TINF.close();
    TOUTF.close();
    COUTF.close();
    io_result();
}

// Every row is graded 0 or 1 with a message of the kit's form; rows beyond
// the criteria are left alone. True when every row is right.
bool rows_well_formed(int crits) {
    bool all_right = true;
    for (int r = 1; r <= MAXCRIT; ++r) {
        const int16_t g = TASK.GRADES[r][1];
        const std::string& m = TASK.MSGS[r][1];
        if (r > crits) {
            FUZZ_ASSERT(g == 0 && m.empty());
            continue;
        }
        FUZZ_ASSERT((g == 1) == (m == "HELYES"));
        FUZZ_ASSERT(g == 1 || m.rfind("HIBA: ", 0) == 0);
        FUZZ_ASSERT(m.size() <= MAXMSG);
        for (const char c : m) FUZZ_ASSERT(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        all_right = all_right && g == 1;
    }
    return all_right;
}

const double TOLERANCES[] = {0, 1e-9, 1e-6, 1e-3, 0.5, 1, 1e300, 0};

// The options from two bytes: mode, case, numbers and criteria; tolerances.
int take_options(FuzzedDataProvider& in, compare::Options& o) {
    const uint8_t choice = in.ConsumeIntegral<uint8_t>();
    const uint8_t tolerances = in.ConsumeIntegral<uint8_t>();
    o = {};
    o.mode = static_cast<Mode>(choice % 3);
    o.ignore_case = o.mode != Mode::BYTES && (choice & 4) != 0;
    o.numbers = o.mode == Mode::TOKENS && (choice & 8) != 0;
    o.abs = TOLERANCES[tolerances & 7];
    o.rel = TOLERANCES[(tolerances >> 3) & 7];
    return 1 + (choice >> 4) % 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const compare::Options& o = compare::OPTIONS;
    const int crits = take_options(in, compare::OPTIONS);
    const std::string reference = in.ConsumeRandomLengthString(size);
    const std::string output = in.ConsumeRemainingBytesAsString();

    run_eval(reference, output, crits);
    const bool right = rows_well_formed(crits);
    // The plain models of a whole-output comparison, where they apply.
    if (crits == 1 && !o.ignore_case && !o.numbers) {
        if (o.mode == Mode::BYTES) FUZZ_ASSERT(right == (reference == output));
        if (o.mode == Mode::TOKENS) FUZZ_ASSERT(right == (tokens(reference) == tokens(output)));
        if (o.mode == Mode::LINES) FUZZ_ASSERT(right == (lines(reference) == lines(output)));
    }
    run_eval(reference, reference, crits);
    FUZZ_ASSERT(rows_well_formed(crits));
    return 0;
}
