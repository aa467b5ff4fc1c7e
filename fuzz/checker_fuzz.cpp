// One checker's EVAL over an arbitrary test input, reference output and
// contestant output. Input: test input, "\|", reference output, "\|",
// contestant output (a backslash inside a part is written twice).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "iostatus.h"
#include "results.h"
#include "checker.h"

namespace {

const std::string TASKNAME = FUZZ_TASK;
// Rows the task's EVAL writes; the others keep grade 0 and the empty message.
const int ROWS = TASKNAME == "choice" || TASKNAME == "number" || TASKNAME == "answer" ? 1 : 2;

// The first integer of a file, read on a stream of its own; false when it cannot be read.
bool first_int(const char* name, int32_t& v) {
    TextIn f;
    f.open(name);
    v = read_int(f);
    return io_result() == 0;
}

// True when w is one of the values on the first line of the reference output.
bool accepted(int32_t w) {
    TextIn f;
    f.open("o");
    bool found = false;
    while (!at_eoln(f)) {
        if (read_int(f) == w) found = true;
        if (io_pending()) break;
    }
    io_result();
    return found;
}

// A file read number by number, as a checker reads it.
struct Numbers {
    explicit Numbers(const char* name) { f.open(name); }
    ~Numbers() { io_result(); }
    int32_t next() { return read_int(f); }
    void line() { skip_line(f); }
    bool ok() { return io_result() == 0; }
    TextIn f;
};

// Row 2 of the container task, both ways, for a row of 0s and 1s: right
// exactly when K names a slot and the block of all containers from slot K on
// fits and costs C.
void check_containers() {
    if (TASK.GRADES[1][1] != 1) return;
    Numbers in("i");
    const int32_t n = in.next();
    in.line();
    std::vector<int64_t> containers;
    for (int32_t i = 1; i <= n; ++i) {
        const uint8_t v = low8(read_unsigned(in.f));
        if (v > 1) return;
        if (v == 1) containers.push_back(i);
    }
    Numbers out("c");
    const int64_t c = out.next();
    out.line();
    const int64_t k = out.next();
    if (!out.ok()) return;
    const int64_t m = static_cast<int64_t>(containers.size());
    bool right = false;
    if (k >= 1 && k <= n && k + m - 1 <= n) {
        int64_t cost = 0;
        for (int64_t j = 0; j < m; ++j) cost += std::llabs(containers[j] - (k + j));
        right = cost == c;
    }
    FUZZ_ASSERT((TASK.GRADES[2][1] == 1) == right);
}

// Row 2 of the gift task: granted only when the changes leave every person
// with exactly one gift and no change names a person with himself.
void check_gifts() {
    if (TASK.GRADES[2][1] != 1) return;
    Numbers in("i"), ref("o"), out("c");
    const int32_t n = in.next();
    in.line();
    std::vector<int32_t> receiver(n > 0 ? n + 1 : 1);
    for (int32_t i = 1; i <= n; ++i) receiver[i] = low16(in.next());
    const int32_t r = ref.next();
    out.next();
    out.line();
    for (int32_t j = 1; j <= r; ++j) {
        const int32_t a = out.next(), b = out.next();
        out.line();
        FUZZ_ASSERT(out.ok() && a >= 1 && a <= n && b >= 1 && b <= n && a != b);
        receiver[a] = b;
    }
    std::set<int32_t> receivers;
    for (int32_t i = 1; i <= n; ++i) {
        FUZZ_ASSERT(receiver[i] >= 1 && receiver[i] <= n);
        receivers.insert(receiver[i]);
    }
    FUZZ_ASSERT(static_cast<int32_t>(receivers.size()) == (n > 0 ? n : 0));
}

// Row 2 of the flight task: granted only for R - 1 flights that connect from city 1.
void check_flights() {
    if (TASK.GRADES[2][1] != 1) return;
    Numbers in("i"), ref("o"), out("c");
    in.next();
    const int32_t m = in.next();
    in.line();
    std::vector<uint8_t> from(m > 0 ? m + 1 : 1), to(from.size());
    for (int32_t i = 1; i <= m; ++i) {
        from[i] = low8(static_cast<uint32_t>(in.next()));
        to[i] = low8(static_cast<uint32_t>(in.next()));
        in.line();
    }
    const int32_t r = ref.next();
    out.next();
    out.line();
    int32_t city = 1;
    for (int32_t j = 1; j < r; ++j) {
        const int32_t f = out.next();
        FUZZ_ASSERT(out.ok() && f >= 1 && f <= m && from[f] == city);
        city = to[f];
    }
}

// Row 2 of the index task: granted only when the contestant names exactly the reference set.
void check_indices() {
    if (TASK.GRADES[2][1] != 1) return;
    Numbers in("i"), ref("o"), out("c");
    const int32_t n = in.next();
    const int32_t m = ref.next();
    ref.line();
    out.next();
    out.line();
    std::set<int32_t> expected, named;
    for (int32_t j = 1; j <= m; ++j) expected.insert(ref.next());
    for (int32_t j = 1; j <= m; ++j) {
        const int32_t v = out.next();
        FUZZ_ASSERT(out.ok() && v >= 1 && v <= n && named.insert(v).second);
    }
    FUZZ_ASSERT(named == expected);
}

void check_rows() {
    bool failed_before = false;
    for (int r = 1; r <= MAXCRIT; ++r) {
        const int16_t g = TASK.GRADES[r][1];
        const std::string& m = TASK.MSGS[r][1];
        FUZZ_ASSERT(g == 0 || g == 1);
        FUZZ_ASSERT((g == 1) == (m == "HELYES"));
        FUZZ_ASSERT(m.empty() || m == "HELYES" || m.rfind("HIBA: ", 0) == 0);
        FUZZ_ASSERT(m.size() <= MAXMSG);
        // A checker stops at the first row that fails; the pair checker judges its rows apart.
        if ((failed_before && TASKNAME != "pair") || r > ROWS) FUZZ_ASSERT(g == 0 && m.empty());
        if (!m.empty() && g == 0) failed_before = true;
    }
    if (TASK.GRADES[1][1] != 1) return;
    int32_t received, expected;
    FUZZ_ASSERT(first_int("c", received));
    if (TASKNAME == "choice") {
        FUZZ_ASSERT(received >= 1 && received <= 200 && accepted(received));
    } else {
        // Row 1 never grants grade 1 to a first number other than the reference's.
        FUZZ_ASSERT(first_int("o", expected) && received == expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::put("i", in.ConsumeRandomLengthString(size));
    fuzz::put("o", in.ConsumeRandomLengthString(size));
    fuzz::put("c", in.ConsumeRemainingBytesAsString());

    fuzz::reset_library();
    TASK.CRITS = MAXCRIT;
    TASK.TESTS = TCASE = ATC = 1;
    TINF.open("i");
    TOUTF.open("o");
    COUTF.open("c");
    FUZZ_ASSERT(io_result() == 0);
    const int status = fuzz::run(EVAL);
    const uint64_t contestant_read = COUTF.offset();
    TINF.close();
    TOUTF.close();
    COUTF.close();
    io_result();
    if (status != -1) {
        // Only malformed test data ends the run, and it is read before the contestant output.
        FUZZ_ASSERT(status == 106 || status == 201);
        FUZZ_ASSERT(contestant_read == 0);
        return 0;
    }
    check_rows();
    if (TASKNAME == "containers") check_containers();
    if (TASKNAME == "gifts") check_gifts();
    if (TASKNAME == "flights") check_flights();
    if (TASKNAME == "indices") check_indices();
    return 0;
}
