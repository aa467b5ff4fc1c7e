#include "contest_file.h"

#include "iostatus.h"
#include "table_limits.h"
#include "textin.h"

bool ContestTask::within_tables() const { return tests <= MAXTEST && crits <= MAXCRIT; }

const ContestTask* Contest::find(const std::string& name) const {
    const ContestTask* found = nullptr;
    for (const ContestTask& t : tasks)
        if (t.name == name) found = &t;
    return found;
}

std::string ContestFault::describe(const std::string& path) const {
    std::string what;
    switch (code) {
        case CONTEST_NOT_OPENED: return path + ": cannot be opened";
        case IO_BAD_NUMBER: what = "not a valid number, or the file ends before it"; break;
        case IO_DATA_TOO_LARGE:
            what = "more than " + std::to_string(MAXTEST) + " tests or " + std::to_string(MAXCRIT) +
                   " criteria, beyond the kit's tables";
            break;
        default: what = "read failure (I/O code " + std::to_string(code) + ")"; break;
    }
    return path + ": line " + std::to_string(line) + ": " + expected + ": " + what;
}

namespace {

// Turns byte offsets into line numbers in one pass over the file, once the
// reading is done (the file is opened without sharing, so not meanwhile).
class LineCounter {
public:
    explicit LineCounter(const std::string& path) {
        f_.open(path);
        io_result();
    }
    ~LineCounter() {
        f_.close();
        io_result();
    }

    // The line that holds byte offset: one more than the line ends before it
    // (LF, CR LF or a CR alone). Offsets only grow.
    int line_at(uint64_t offset) {
        while (at_ < offset) {
            const int c = f_.peek();
            if (c < 0) break;
            f_.advance();
            ++at_;
            if (c == '\n' ? prev_ != '\r' : c == '\r') ++line_;
            prev_ = c;
        }
        return line_;
    }

private:
    TextIn f_;
    uint64_t at_ = 0;
    int line_ = 1;
    int prev_ = -1;
};

class Reader {
public:
    Reader(const std::string& path, const std::optional<std::string>& task) : path_(path), task_(task) {}
    ~Reader() { io_result(); }

    Contest read() {
        f_.open(path_);
        if (io_result() != 0) {
            contest_.fault = ContestFault{CONTEST_NOT_OPENED, 0, 0, "the contest description"};
            return contest_;
        }
        const int16_t blocks = low16(value_line("the number of tasks"));
        for (int i = 1; i <= blocks && ok(); ++i) block(i);
        f_.close();
        if (ok()) check("the end of the contest description");
        io_result();
        return contest_;
    }

private:
    bool ok() const { return !contest_.fault; }

    // The fatal check: a pending failure becomes the fault of the reading.
    bool check(const std::string& expected) {
        if (!ok()) return false;
        if (!io_pending()) return true;
        const uint64_t where = io_where();
        fail(io_result(), where, expected);
        return false;
    }

    void fail(uint16_t code, uint64_t offset, const std::string& expected) {
        contest_.fault = ContestFault{code, offset, 0, expected};
    }

    int32_t value_line(const std::string& expected) {
        const int32_t v = read_int(f_);
        skip_line(f_);
        check(expected);
        return v;
    }

    void block(int i) {
        const std::string of = " of task block " + std::to_string(i);
        ContestTask t;
        t.offset = f_.offset();
        t.name = read_text(f_);
        skip_line(f_);
        if (!check("the name" + of)) return;
        t.real = read_real(f_);
        skip_line(f_);
        if (!check("the real number" + of)) return;
        t.tests = low16(value_line("the number of tests" + of));
        if (!ok()) return;
        t.crits = low16(value_line("the number of criteria" + of));
        if (!ok()) return;
        // The checker of this task refuses it here, before its points.
        if (task_ && t.name == *task_ && !t.within_tables()) {
            fail(IO_DATA_TOO_LARGE, f_.offset(), "the size" + of);
            return;
        }
        const bool keep = t.within_tables();
        for (int r = 1; r <= t.crits; ++r) {
            const std::string expected = "the points of criterion " + std::to_string(r) + of;
            std::vector<int16_t> row;
            for (int k = 1; k <= t.tests; ++k) {
                const int16_t p = low16(read_int(f_));
                if (!check(expected)) return;
                if (keep) row.push_back(p);
            }
            skip_line(f_);
            if (!check(expected)) return;
            if (keep) t.points.push_back(std::move(row));
        }
        contest_.tasks.push_back(std::move(t));
    }

    const std::string path_;
    const std::optional<std::string> task_;
    TextIn f_;
    Contest contest_;
};

}  // namespace

Contest scan_contest(const std::string& path, const std::optional<std::string>& task) {
    return Reader(path, task).read();
}

Contest read_contest(const std::string& path, const std::optional<std::string>& task) {
    Contest contest = scan_contest(path, task);
    // Block starts and the fault were recorded as offsets, in file order.
    LineCounter lines(path);
    for (ContestTask& t : contest.tasks) t.line = lines.line_at(t.offset);
    if (contest.fault && contest.fault->code != CONTEST_NOT_OPENED) contest.fault->line = lines.line_at(contest.fault->offset);
    return contest;
}
