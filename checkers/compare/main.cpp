// chk_compare's main program: its options, then the checker's run with the
// test directory and the task name, the last two arguments.
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "platform.h"
#include "results.h"
#include "run_checker.h"
#include "textin.h"

namespace {

// The usage error: what is wrong and the usage line on standard output, no
// grade file (an old one is removed, as every run that ends early does).
[[noreturn]] void usage_error(const std::string& what, const char* task) {
    platform::write_stdout(cut255("chk_compare: " + what) + "\r\n" + compare::USAGE + "\r\n");
    if (task) {
        TNAME = cut255(task);
        REMOVEGRD();
    }
    platform::exit_process(64);
}

}  // namespace

int main(int argc, char** argv) {
    platform::init();
    if (argc < 3) usage_error("the test directory and the task name are missing", nullptr);
    const std::vector<std::string_view> options(argv + 1, argv + argc - 2);
    const std::string wrong = compare::parse_options(options, compare::OPTIONS);
    if (!wrong.empty()) usage_error(wrong, argv[argc - 1]);
    char* rest[] = {argv[0], argv[argc - 2], argv[argc - 1], nullptr};
    run_checker(3, rest);
}
