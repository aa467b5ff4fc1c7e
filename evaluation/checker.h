// What a checker's EVAL sees of the evaluation library.
//
// EVAL() grades the current test. It is called once per test whose four
// files opened, in increasing order, with the streams at their first byte.
//
// Streams (test_streams.h), each with the one kind of read its data takes:
//   TINF   test input        judge data: every read is a fatal read; a
//   TOUTF  reference output  failure ends the run with the run-time error
//                            report, code 106 for a malformed number.
//                            read_int, read_unsigned, skip_line,
//                            read_int_line (read and line skip), at_eoln.
//   COUTF  contestant output the answer: every read is a guarded read that
//                            returns false when it failed: read_int(v),
//                            read_int_line(v); and at_eof().
//   A failure is a verdict only on COUTF; on TINF and TOUTF it is the judges'
//   fault and ends the run without a grade file.
//
// Test data beyond the checker's tables (a count above its arrays, a value
// that names no entry): TINF.beyond_tables() or TOUTF.beyond_tables() ends
// the run with code 201, the report's address being that stream's offset
// right after the last byte read from it: after the value when it was read
// alone, after the line end when its line was skipped.
//
// Reporting (reporting.h), for the current test:
//   GRADE(row, value)   the grade of a criterion row
//   WRITEMSG(row, text) its message, the first 80 bytes of text
//   INTTOSTR(n)         the decimal text of n, for building messages
// Rows are 1 to 3; a row above the task's criteria is kept but not written
// to the grade file. A row left alone keeps grade 0 and an empty message; a
// passing row gets grade 1 and "HELYES", a failing one a "HIBA: " message.
// Texts are byte strings: joining them keeps the first 255 bytes (cut255).
//
// After a row fails, EVAL returns: later rows keep grade 0. It neither
// opens nor closes the streams and need not read them to their end.
#pragma once

#include "reporting.h"
#include "test_streams.h"

// Supplied by each checker program: grades the current test.
void EVAL();
