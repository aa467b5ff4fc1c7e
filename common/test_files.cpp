/*
 * Builds each file name by appending a fixed extension to the task name, plus a one-character test
 * suffix for per-test files. It also encodes a time file as eight bytes and decodes it back.
 */
#include "test_files.h"

#include "table_limits.h"

namespace kit {

// test counts from 1, so test 1 takes TEX's first character; the header gives tests 1 to 20.
std::string test_suffix(int test) { return std::string(1, TEX[test - 1]); }

std::string program_file(const std::string& task) { return task + ".exe"; }
std::string test_input(const std::string& task, int test) { return task + ".be" + test_suffix(test); }
std::string reference_output(const std::string& task, int test) { return task + ".ki" + test_suffix(test); }
std::string contestant_output(const std::string& task, int test) { return task + ".ki" + test_suffix(test); }
std::string time_file(const std::string& task, int test) { return task + ".st" + test_suffix(test); }
std::string run_record_file(const std::string& task, int test) { return task + ".run" + test_suffix(test); }
std::string grade_file(const std::string& task) { return task + ".grd"; }
std::string unit_record_file(const std::string& task) { return task + ".unit"; }

std::string work_input(const std::string& task) { return task + ".be"; }
std::string work_output(const std::string& task) { return task + ".ki"; }

std::string time_file_bytes(TimeFile t) {
    std::string bytes;
    for (int32_t v : {t.time, t.code})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

std::optional<TimeFile> read_time_file_bytes(std::string_view bytes) {
    if (bytes.size() != 8) return std::nullopt;
    auto value = [&](size_t at) {
        uint32_t v = 0;
        // Bytes are taken from the highest down and widened through unsigned char so that none is
        // sign-extended.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return static_cast<int32_t>(v);
    };
    return TimeFile{value(0), value(4)};
}

}  // namespace kit
