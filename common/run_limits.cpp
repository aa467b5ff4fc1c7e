/*
 * Builds the default limits and looks limits up by key, all from the LIMITS table.
 */
#include "run_limits.h"

namespace kit {

RunLimits RunLimits::defaults() {
    RunLimits r;
    for (const LimitInfo& l : LIMITS) r.*l.field = l.fallback;
    // The wall time's fallback is 0, so it is set after the loop: CPU 1000 ms gives 4000 ms.
    r.wall_ms = default_wall_ms(r.cpu_ms);
    return r;
}

const LimitInfo* find_limit(std::string_view key) {
    for (const LimitInfo& l : LIMITS)
        if (key == l.key) return &l;
    return nullptr;
}

std::string range_text(const LimitInfo& l) { return "from " + std::to_string(l.min) + " to " + std::to_string(l.max); }

}  // namespace kit
