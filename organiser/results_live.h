// The results rewritten while a grade goes on, as units finish, so that an
// organiser can watch a long grade in a browser: at most every few seconds
// (less often when gathering them takes long), each file replaced whole, the
// pages saying they are provisional until the grade ends.
#pragma once

#include <chrono>
#include <mutex>

#include "session.h"

namespace contest {

class LiveResults {
public:
    explicit LiveResults(const Session& s) : s_(s) {}
    // A unit finished: rewrites the results when it is time, in this thread;
    // another thread that is writing them is not waited for. Never throws: a
    // failure is told once on standard error, and the grade goes on.
    void unit_finished();

private:
    static constexpr std::chrono::seconds EVERY{2};
    const Session& s_;
    std::mutex m_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now() + EVERY;
    bool told_ = false;
};

}  // namespace contest
