// The names of the files that the runner, the checkers and contest leave or
// read for a task, and the bytes of a time file.
//
//   test directory:         <task>.be<s> test input, <task>.ki<s> reference output
//   contestant's directory: <task>.exe the program, <task>.ki<s> its output,
//                           <task>.st<s> time file, <task>.run<s> run record,
//                           <task>.grd grade file, <task>.unit contest's record
//
// <s> is the suffix of test 1..20: 1..9, then a..k.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::string test_suffix(int test);

std::string program_file(const std::string& task);
std::string test_input(const std::string& task, int test);
std::string reference_output(const std::string& task, int test);
std::string contestant_output(const std::string& task, int test);
std::string time_file(const std::string& task, int test);
std::string run_record_file(const std::string& task, int test);
std::string grade_file(const std::string& task);
std::string unit_record_file(const std::string& task);

// The names a contestant's program finds in its working directory: its
// input, and the output file it may write in place of standard output.
std::string work_input(const std::string& task);
std::string work_output(const std::string& task);

// The longest suffix any of these names adds to a task name (".unit").
constexpr std::size_t LONGEST_SUFFIX = 5;

// A time file: 8 bytes, the time then the code, each a signed 32-bit
// little-endian value.
struct TimeFile {
    int32_t time = 0;
    int32_t code = 0;
};

std::string time_file_bytes(TimeFile t);

// The time file of these bytes; nothing unless there are exactly 8.
std::optional<TimeFile> read_time_file_bytes(std::string_view bytes);

}  // namespace kit
