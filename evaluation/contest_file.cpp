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
        note_width(f_.offset(), v, expected);
        end_of_line(expected);
        check(expected);
        return v;
    }

    void note(uint64_t offset, const std::string& what) { contest_.notes.push_back(ContestNote{offset, 0, what}); }

    // A value the tables keep in 16 bits that does not fit them; at: right after it.
    void note_width(uint64_t at, int32_t v, const std::string& expected) {
        if (!io_pending() && v != low16(v))
            note(at, expected + ": " + std::to_string(v) + " is read as " + std::to_string(low16(v)) +
                         " (16 bits are kept)");
    }

    // Skips the rest of the line as skip_line does, noting data there that
    // is ignored. Blanks and tabs are passed over first; skip_line then
    // skips what is left of the line either way.
    void end_of_line(const std::string& expected) {
        if (io_pending()) return;
        int c;
        while ((c = f_.peek()) == ' ' || c == '\t') f_.advance();
        if (c >= 0 && c != '\r' && c != '\n')
            note(f_.offset(), expected + ": the rest of the line is ignored");
        skip_line(f_);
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
                const int32_t v = read_int(f_);
                if (!check(expected)) return;
                const uint64_t at = f_.offset();  // right after the value, on its line
                note_width(at, v, expected);
                if (low16(v) < 0) note(at, expected + ": negative points (" + std::to_string(low16(v)) + ")");
                if (k == t.tests && v == 0 && f_.peek() < 0)
                    note(at, expected + ": the file ends where its last value is due: it is read as 0");
                if (keep) row.push_back(low16(v));
            }
            end_of_line(expected);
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
    // Offsets only grow: the notes and the blocks are counted in file order.
    size_t n = 0;
    for (ContestTask& t : contest.tasks) {
        for (; n < contest.notes.size() && contest.notes[n].offset < t.offset; ++n)
            contest.notes[n].line = lines.line_at(contest.notes[n].offset);
        t.line = lines.line_at(t.offset);
    }
    for (; n < contest.notes.size(); ++n) contest.notes[n].line = lines.line_at(contest.notes[n].offset);
    if (contest.fault && contest.fault->code != CONTEST_NOT_OPENED) contest.fault->line = lines.line_at(contest.fault->offset);
    return contest;
}
