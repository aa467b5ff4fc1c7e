/*
 * Works out the paths of a contest directory from its absolute, normalised root, and sorts the
 * entries of contestants/ into contestants and those that are not.
 */
#include "layout.h"

#include <algorithm>

#include "test_files.h"

namespace contest {

Layout::Layout(const fs::path& dir) : root(fs::absolute(dir).lexically_normal()) {
    // Normalising "c/" keeps an empty last component; parent_path drops it, while a filesystem
    // root is left as it is.
    if (!root.has_filename() && root != root.root_path()) root = root.parent_path();  // "dir/"
}

std::string Layout::shown(const fs::path& p) const {
    const fs::path rel = p.lexically_relative(root);
    // Root /c: "/c/tests/a.ki3" reads "tests/a.ki3", while "/x" gives "../x" and so is shown
    // whole.
    return rel.empty() || *rel.begin() == ".." ? p.string() : rel.string();
}

std::string Layout::tests_from(const fs::path& dir) const {
    // Root /c, dir /c/contestants/ann: "../../tests".
    return tests().lexically_relative(fs::absolute(dir).lexically_normal()).string();
}

fs::path Layout::unit_record(const std::string& contestant, const std::string& task) const {
    return scratch() / "units" / contestant / kit::unit_record_file(task);
}

namespace {

// Why an entry of contestants/ is no contestant; empty for a contestant.
// A symbolic link is not followed: it could lead anywhere, another
// contestant's directory among them.
std::string not_a_contestant(const fs::directory_entry& e) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') return "its name begins with a dot";
    std::error_code ec;
    // symlink_status does not follow a link; when it fails, the entry counts as "not a directory".
    const fs::file_status st = e.symlink_status(ec);
    if (fs::is_symlink(st)) return "a symbolic link, not a directory";
    if (!fs::is_directory(st)) return "not a directory";
    return "";
}

}  // namespace

std::vector<std::string> Layout::contestant_names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // When contestants/ cannot be read, ec takes the error and the list is empty.
    for (const fs::directory_entry& e : fs::directory_iterator(contestants(), ec))
        if (not_a_contestant(e).empty()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Layout::not_contestants(bool dotted) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(contestants(), ec))
        if (const std::string why = not_a_contestant(e); !why.empty() && (dotted || e.path().filename().string()[0] != '.'))
            out.push_back(shown(e.path()) + ": " + why + ": not graded");
    std::sort(out.begin(), out.end());
    return out;
}

std::size_t checker_path_length(const std::string& tests_arg, const std::string& task) {
    // Example: tests_arg "../../tests" and task "add" give 11 + 1 + 3 + 4 = 19.
    return tests_arg.size() + 1 + task.size() + 4;  // <tests>/<task>.be<t>
}

}  // namespace contest
