// contest: the organiser's tool of the evaluation kit.
#include <CLI/CLI.hpp>
#include <csignal>
#include <thread>

#include "commands.h"
#include "process.h"
#include "kitrun_protocol.h"
#include "shell_quote.h"
#include "table_limits.h"

using namespace contest;

namespace {

// The exit statuses stated here are those of the cmd_* functions, apart from 2, which main returns
// itself for bad usage.
const char ABOUT[] =
    "The organiser's tool of the evaluation kit: checks a contest's data, runs and\n"
    "grades every contestant's every task, and publishes the results.\n"
    "A contest directory holds contest.toml, tests/ (verseny.dat and the test\n"
    "files) and contestants/<name>/<task>.exe; results go to results/.\n"
    "Exit status: 0 done; 1 problems found or a unit failed; 2 usage;\n"
    "3 the contest cannot be worked on; 130 interrupted.";

void selection_options(CLI::App* app, Selection& sel) {
    app->add_option("--contestant", sel.contestants, "only this contestant (repeatable)");
    app->add_option("--task", sel.tasks, "only this task (repeatable)");
    // The same Selection is filled by whichever subcommand is given; the others leave its fields
    // at their defaults.
    app->add_option("--test", sel.tests, "run only this test of the tasks (repeatable), and grade anew")->check(CLI::Range(1, MAXTEST));
    app->add_flag("--all", sel.all, "grade every unit, also those whose inputs did not change");
    app->add_flag("--no-sandbox", sel.no_sandbox, "let the runner run programs without its sandbox (trusted programs only)");
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (contest grade | head) must not cut the grading short.
    signal(SIGPIPE, SIG_IGN);
    CLI::App app(ABOUT, "contest");
    app.require_subcommand(1);
    std::string dir;
    Selection sel;
    // hardware_concurrency may report 0 when it cannot tell, so at least one unit runs at a time.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());

    CLI::App* check = app.add_subcommand("check", "check the contest data: one line per problem, else a summary per task");
    check->add_option("dir", dir, "the contest directory")->required();
    check->add_flag("--no-sandbox", sel.no_sandbox, "run the model solutions without the runner's sandbox");

    CLI::App* grade = app.add_subcommand("grade", "run and grade every contestant's every task, then write the results");
    grade->add_option("dir", dir, "the contest directory")->required();
    // One runner slot per unit at a time: slots run from 0 to MAX_SLOT, so at most MAX_SLOT + 1
    // jobs.
    grade->add_option("-j,--jobs", jobs, "units run at a time (default: the number of cores)")->check(CLI::Range(1, kit::MAX_SLOT + 1));
    selection_options(grade, sel);

    CLI::App* results = app.add_subcommand("results", "write the results from what the units left, and show the ranking");
    results->add_option("dir", dir, "the contest directory")->required();

    std::string program = own_path();
    CLI::App* jobs_cmd = app.add_subcommand("jobs", "print one shell command per unit, for GNU parallel or another batch engine");
    jobs_cmd->add_option("dir", dir, "the contest directory")->required();
    // The default is this program's own path, for hosts where contest sits elsewhere.
    jobs_cmd->add_option("--program", program, "the path of contest on the hosts that run the commands");
    selection_options(jobs_cmd, sel);

    std::vector<std::string> names;
    bool hex = false;
    CLI::App* unit = app.add_subcommand("unit", "grade one contestant's one task (the commands of contest jobs)");
    // Exactly three names, read in the order dir, contestant, task.
    unit->add_option("names", names, "the contest directory, the contestant and the task")->required()->expected(3);
    unit->add_flag("--hex", hex, "the three names are given in hexadecimal");
    unit->add_option("--test", sel.tests, "run only this test (repeatable)")->check(CLI::Range(1, MAXTEST));
    unit->add_flag("--all", sel.all, "grade even when nothing changed");
    unit->add_flag("--no-sandbox", sel.no_sandbox, "let the runner run the program without its sandbox");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version output end with CLI11's own status; any other parse error prints its
        // message and always gives 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    // require_subcommand(1) leaves exactly one subcommand chosen, so when none of the first four
    // is, it is unit.
    if (*check) return cmd_check(dir, sel.no_sandbox);
    if (*grade) return cmd_grade(dir, sel, jobs);
    if (*results) return cmd_results(dir);
    if (*jobs_cmd) return cmd_jobs(dir, sel, program);
    // Names are decoded only now, after parsing, and the first one that is not hexadecimal ends
    // with status 2 before any work.
    if (hex)
        for (std::string& n : names) {
            const auto plain = from_hex(n);
            if (!plain) {
                std::fprintf(stderr, "contest: --hex: %s is not hexadecimal\n", n.c_str());
                return 2;
            }
            n = *plain;
        }
    return cmd_unit(names[0], names[1], names[2], sel);
}
