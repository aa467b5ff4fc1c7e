#include "results_live.h"

#include <cstdio>

#include "results_write.h"

namespace contest {

void LiveResults::unit_finished() {
    const std::unique_lock lock(m_, std::try_to_lock);
    const auto start = std::chrono::steady_clock::now();
    if (!lock.owns_lock() || start < next_) return;
    try {
        Results r = collect(s_.layout, s_.config, s_.description);
        r.provisional = true;
        write_results(s_.layout, r);
    } catch (const std::exception& e) {
        if (!told_) std::fprintf(stderr, "contest: provisional results: %s\n", terminal(e.what()).c_str());
        told_ = true;
    }
    // Gathering the results reads every unit's files: a quarter of the time at most.
    const auto took = std::chrono::steady_clock::now() - start;
    next_ = std::chrono::steady_clock::now() + std::max<std::chrono::steady_clock::duration>(EVERY, 3 * took);
}

}  // namespace contest
