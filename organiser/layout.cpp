#include "layout.h"

#include <algorithm>

namespace contest {

Layout::Layout(const fs::path& dir) : root(fs::absolute(dir).lexically_normal()) {
    if (!root.has_filename() && root != root.root_path()) root = root.parent_path();  // "dir/"
}

std::string Layout::shown(const fs::path& p) const {
    const fs::path rel = p.lexically_relative(root);
    return rel.empty() || *rel.begin() == ".." ? p.string() : rel.string();
}

std::string Layout::tests_from(const fs::path& dir) const {
    return tests().lexically_relative(fs::absolute(dir).lexically_normal()).string();
}

std::vector<std::string> Layout::contestant_names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(contestants(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code ec2;
        if (e.is_directory(ec2) && !e.is_symlink(ec2)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t checker_path_length(const std::string& tests_arg, const std::string& task) {
    return tests_arg.size() + 1 + task.size() + 4;  // <tests>/<task>.be<t>
}

}  // namespace contest
