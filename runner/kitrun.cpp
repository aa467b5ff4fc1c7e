// kitrun: runs a contestant's program on the tests of one task, in a
// sandbox made once for them, and leaves in the contestant's directory the outputs, time
// files and run records that a checker then reads.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "contest_file.h"
#include "files.h"
#include "kitrun_protocol.h"
#include "record.h"
#include "sandbox.h"
#include "machine.h"
#include "machine_options.h"
#include "starter.h"
#include "table_limits.h"
#include "tool_mode.h"
#include "test_files.h"

namespace {

using namespace kitrun_exit;

// The command-line parser in main fills these fields; tests stays empty when none are named, which
// means every test.
struct Options {
    MachineOptions machine;
    bool probe = false;
    std::string test_dir, contestant_dir, task;
    std::vector<int> tests;
};

// A task name becomes file names in both directories: one plain name, no path.
void check_task_name(const std::string& task) {
    // This rejects an empty name, ".", ".." and any slash, so a task name joined to a directory
    // cannot leave that directory.
    if (task.empty() || task == "." || task == ".." || task.find('/') != std::string::npos)
        throw Stop{USAGE, "the task name \"" + task + "\" is not a plain file name"};
}

// The tests to run, in increasing order, each once: those named, or all.
std::vector<int> tests_to_run(const Options& o, int tests) {
    if (o.tests.empty()) {
        std::vector<int> all;
        for (int t = 1; t <= tests; ++t) all.push_back(t);
        return all;
    }
    std::vector<int> chosen;
    for (int t : o.tests) {
        // Named tests are checked against the count from verseny.dat; a number outside 1..tests is
        // a usage error.
        if (t < 1 || t > tests)
            throw Stop{USAGE, "task " + o.task + " has " + std::to_string(tests) + " tests: there is no test " +
                                  std::to_string(t)};
        chosen.push_back(t);
    }
    // Sorted and deduplicated, so naming "3 1 3" runs tests 1 and 3 once each, in that order.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

int task_tests(const Options& o) {
    const std::string path = o.test_dir + "/verseny.dat";
    const Contest contest = read_contest(path, o.task);
    if (contest.fault) throw Stop{BAD_CONTEST, contest.fault->describe(path)};
    const ContestTask* task = contest.find(o.task);
    if (!task) throw Stop{BAD_CONTEST, path + ": there is no task named \"" + o.task + "\""};
    // A count that is not positive becomes zero, which gives an empty list when every test is
    // asked for.
    return task->tests > 0 ? task->tests : 0;
}

// Removes what earlier runs left of the task: for the tests to run (all
// twenty suffixes when every test runs), and the grade file.
void remove_stale(const Options& o, const std::vector<int>& tests) {
    const std::string dir = o.contestant_dir + "/";
    std::vector<int> clear = tests;
    // When every test runs, files for numbers past the task's count up to MAXTEST go too: a task
    // with 5 tests also loses stale files of tests 6 to MAXTEST.
    if (o.tests.empty())
        for (int t = static_cast<int>(tests.size()) + 1; t <= MAXTEST; ++t) clear.push_back(t);
    for (int t : clear) {
        files::remove(dir + kit::contestant_output(o.task, t));
        files::remove(dir + kit::time_file(o.task, t));
        files::remove(dir + kit::run_record_file(o.task, t));
    }
    files::remove(dir + kit::grade_file(o.task));
}

int run_all(const Options& o) {
    if (o.probe) {
        forget_probe(o.machine.limits.slot);  // asked for: made, never taken from memory
        take_machine(o.machine.limits, o.machine.no_sandbox);
        return RAN;
    }
    if (o.test_dir.empty() || o.contestant_dir.empty() || o.task.empty())
        throw Stop{USAGE, "the test directory, the contestant's directory and the task name are required"};
    check_task_name(o.task);
    const std::vector<int> tests = tests_to_run(o, task_tests(o));
    // Every input and the program are opened before the machine is taken, so a missing file stops
    // the run with BAD_CONTEST or NO_PROGRAM before anything is removed or run; inputs[i] belongs
    // to tests[i].
    std::vector<Fd> inputs;
    for (int t : tests) {
        try {
            inputs.emplace_back(files::open_regular(o.test_dir + "/" + kit::test_input(o.task, t)));
        } catch (const files::Error& e) {
            throw Stop{BAD_CONTEST, "the test input " + e.what};
        }
    }
    Fd program;
    try {
        program = Fd(files::open_regular(o.contestant_dir + "/" + kit::program_file(o.task)));
    } catch (const files::Error& e) {
        throw Stop{NO_PROGRAM, "the contestant's program " + e.what};
    }
    // The runner is borrowed from machine, which lives until run_all returns and so outlives the
    // loop.
    const Machine machine = take_machine(o.machine.limits, o.machine.no_sandbox);
    Runner* runner = machine.runner.get();
    try {
        // Stale files are removed only after every file opened and the machine was taken, so an
        // earlier failure leaves earlier results in place.
        remove_stale(o, tests);
        for (size_t i = 0; i < tests.size(); ++i) {
            const int t = tests[i];
            if (!runner->sandboxed())
                std::fprintf(stderr, "kitrun: warning: test %d of %s runs WITHOUT the sandbox (--no-sandbox): the "
                                     "program can read and change whatever its user can\n", t, o.task.c_str());
            // Descriptors are passed for the input and the program, not paths, so the runner gets
            // the very files checked above.
            const Run run = runner->run({o.task, inputs[i].get(), program.get(), o.contestant_dir});
            const Verdict v = judge(run.evidence, o.machine.limits);
            // Each test's results are left and its line is flushed before the next test runs, so a
            // later failure keeps the tests already done.
            leave_results(o.contestant_dir, o.task, t, run, v, o.machine.limits, runner->sandboxed());
            std::printf("%s test %d: %s %lld ms (%s)\n", o.task.c_str(), t,
                        std::string(outcome::find(v.code)->name).c_str(),
                        static_cast<long long>(cpu_ms(run.evidence)), v.reason.c_str());
            std::fflush(stdout);
        }
    } catch (const files::Error& e) {
        throw Stop{BAD_CONTEST, "in the contestant's directory: " + e.what};
    } catch (const Unavailable& u) {
        throw Stop{NO_SANDBOX, u.what};  // the probe taken from memory no longer holds
    }
    return RAN;
}

}  // namespace

int main(int argc, char** argv) {
    // This is checked before anything else in main changes signals or descriptors.
    starter::main_if_asked(argc, argv);
    // With SIGPIPE ignored, a write to a closed pipe fails with EPIPE instead of ending kitrun.
    signal(SIGPIPE, SIG_IGN);
    // Nothing kitrun was handed (a slot's lock, a unit's lock) reaches a program it starts.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (argc > 1 && std::string(argv[1]) == kit::TOOL_OPTION) return tool_main(argc, argv);

    Options o;
    CLI::App app{"Runs a contestant's program <task>.exe on the tests of one task, in one sandbox for them, and\n"
                 "leaves in the contestant's directory the outputs <task>.ki<t>, the time files <task>.st<t>\n"
                 "and the run records <task>.run<t> that a checker then reads.",
                 "kitrun"};
    o.machine.add_to(app);
    app.add_flag("--probe", o.probe, "only make the sandbox on the slot, to tell whether this machine can run programs; run nothing");
    app.add_option("test_dir", o.test_dir, "the test directory (verseny.dat, the test inputs)");
    app.add_option("contestant_dir", o.contestant_dir, "the contestant's directory (<task>.exe)");
    app.add_option("task", o.task, "the task name");
    app.add_option("tests", o.tests, "the tests to run (default: all)");
    app.footer("Exit status: 0 every requested test was run; 1 this machine cannot sandbox; 2 usage error;\n"
               "3 bad contest data or an unwritable contestant's directory; 4 <task>.exe is missing;\n"
               "5 the slot is in use.");
    // run_all runs only after the arguments are parsed into o.
    return parse_and_run(app, argc, argv, o.machine, [&] { return run_all(o); });
}
