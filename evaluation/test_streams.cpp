/*
 * Judge reads call a reading rule and then fatal_check, which ends the run on any pending failure;
 * answer reads query the status and return whether they succeeded.
 */
#include "test_streams.h"

#include "iostatus.h"

int32_t JudgeIn::read_int() {
    const int32_t v = ::read_int(f_);
    fatal_check();
    return v;
}

uint32_t JudgeIn::read_unsigned() {
    const uint32_t v = ::read_unsigned(f_);
    fatal_check();
    return v;
}

void JudgeIn::skip_line() {
    ::skip_line(f_);
    fatal_check();
}

int32_t JudgeIn::read_int_line() {
    // Checked once after both: after a failed read the skip does nothing, so the stream stays
    // right after the invalid token.
    const int32_t v = ::read_int(f_);
    ::skip_line(f_);
    fatal_check();
    return v;
}

bool JudgeIn::at_eoln() {
    const bool at = ::at_eoln(f_);
    fatal_check();
    return at;
}

void JudgeIn::beyond_tables() { fail_run(IO_DATA_TOO_LARGE, offset()); }

bool AnswerIn::read_int(int32_t& v) {
    v = ::read_int(f_);
    return io_result() == 0;
}

bool AnswerIn::read_int_line(int32_t& v) {
    v = ::read_int(f_);
    ::skip_line(f_);
    return io_result() == 0;
}

bool AnswerIn::at_eof() {
    const bool at = ::at_eof(f_);
    fatal_check();
    return at;
}
