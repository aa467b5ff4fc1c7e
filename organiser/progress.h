// What a grading run shows while it goes: on a terminal a progress bar (done
// of total, failures so far, time left) with each failure above it; else one
// plain line per finished unit.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace contest {

class Progress {
public:
    Progress(size_t total, bool terminal);
    // A unit ended: its line ("ada/answer: 20 / 20"), and whether it failed.
    void done(const std::string& line, bool failed);
    // Clears the bar.
    void finish();
    size_t failures() const { return failed_; }

private:
    void draw();
    std::mutex m_;
    size_t total_, done_ = 0, failed_ = 0;
    bool terminal_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace contest
