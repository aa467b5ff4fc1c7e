/*
 * Shows how far a run is: on a terminal, a bar on stderr redrawn after each finished unit with
 * failures printed above it; otherwise one stdout line per unit. The mutex serialises done, finish
 * and the drawing they trigger.
 */
#include "progress.h"

namespace contest {

Progress::Progress(size_t total, bool terminal) : total_(total), terminal_(terminal) {
    if (terminal_) {
        std::lock_guard<std::mutex> l(m_);
        draw();
    }
}

void Progress::done(const std::string& line, bool failed) {
    std::lock_guard<std::mutex> l(m_);
    ++done_;
    if (failed) ++failed_;
    if (!terminal_) {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
        return;
    }
    // "\r\033[K" clears the bar's line first, so the failure takes its place and the bar is drawn
    // again below it.
    if (failed) std::fprintf(stderr, "\r\033[K%s\n", line.c_str());
    draw();
}

void Progress::finish() {
    std::lock_guard<std::mutex> l(m_);
    if (terminal_) std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
}

void Progress::draw() {
    constexpr int WIDTH = 30;
    const int filled = total_ ? static_cast<int>(WIDTH * done_ / total_) : WIDTH;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string left = "--:--";
    if (done_ > 0) {
        // Time left is the mean time per finished unit times the units remaining: 10 s for 4 of 12
        // units gives 20 s, shown as "0:20".
        const long secs = static_cast<long>(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_) + 0.5);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld:%02ld", secs / 60, secs % 60);
        left = buf;
    }
    std::fprintf(stderr, "\r[%s%s] %zu/%zu done, %zu failed, %s left ", std::string(filled, '#').c_str(),
                 std::string(WIDTH - filled, ' ').c_str(), done_, total_, failed_, left.c_str());
    std::fflush(stderr);
}

}  // namespace contest
