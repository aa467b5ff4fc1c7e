// The layout of a contest directory:
//
//   <contest>/contest.toml              which checker grades each task, runner limits
//   <contest>/tests/verseny.dat         the contest description
//   <contest>/tests/<task>.be<t>, .ki<t>   test inputs and reference outputs
//   <contest>/contestants/<name>/<task>.exe   one directory per contestant
//   <contest>/results/                  ranking.csv, details.csv, results.json, results.html
//   <contest>/.contest/                 the lock and the organiser's scratch space
//   <contest>/.contest/units/<name>/<task>.unit   what contest recorded of a unit
//   <contest>/.contest/fingerprints     the files' fingerprints, kept between calls
//
// Directories under contestants/ whose name begins with a dot are not
// contestants; any other entry that is not a directory (a file, a symbolic
// link) is no contestant either, and is named as such.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace contest {

namespace fs = std::filesystem;

struct Layout {
    fs::path root;  // absolute

    explicit Layout(const fs::path& dir);

    fs::path config() const { return root / "contest.toml"; }
    fs::path tests() const { return root / "tests"; }
    fs::path description() const { return tests() / "verseny.dat"; }
    fs::path contestants() const { return root / "contestants"; }
    fs::path contestant(const std::string& name) const { return contestants() / name; }
    fs::path results() const { return root / "results"; }
    fs::path scratch() const { return root / ".contest"; }
    fs::path lock() const { return scratch() / "lock"; }
    fs::path fingerprints() const { return scratch() / "fingerprints"; }
    // Kept apart from the contestant's directory, where a submission could plant one.
    fs::path unit_record(const std::string& contestant, const std::string& task) const;

    // How a path inside the contest reads relative to the contest directory,
    // for messages: "tests/answer.ki3".
    std::string shown(const fs::path& p) const;

    // The test directory as a checker started in dir is given it: relative,
    // so that the paths it builds stay short ("../../tests").
    std::string tests_from(const fs::path& dir) const;

    // The contestants' names, sorted by their bytes.
    std::vector<std::string> contestant_names() const;

    // Each entry of contestants/ that is not a contestant, with why:
    // "contestants/x: a symbolic link, not a directory: not graded". Those
    // whose name begins with a dot are left out on purpose, and only
    // listed when dotted is true.
    std::vector<std::string> not_contestants(bool dotted = true) const;
};

// The longest path a checker keeps (it cuts longer ones).
constexpr std::size_t MAX_CHECKER_PATH = 255;

// The longest path a checker builds for task from the test directory as given
// to it: the test input or reference output of a test 1..20.
std::size_t checker_path_length(const std::string& tests_arg, const std::string& task);

}  // namespace contest
