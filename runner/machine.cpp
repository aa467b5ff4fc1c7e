/*
 * Prepares kitrun to run programs: it becomes a child subreaper, claims the slot when running as
 * root, and builds the direct or sandbox runner, turning their failures into a Stop with kitrun's
 * exit status.
 */
#include "machine.h"

#include <sys/prctl.h>
#include <unistd.h>

#include "direct.h"
#include "kitrun_protocol.h"
#include "sandbox.h"
#include "slot_claim.h"

Machine take_machine(const kit::RunLimits& limits, bool no_sandbox) {
    // Orphans of a run come to kitrun, which waits for them (see watch).
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    Machine m;
    try {
        // Only root claims a slot; otherwise m.slot stays default-constructed.
        if (geteuid() == 0) m.slot = claim_slot(limits.slot);
        m.runner = no_sandbox ? make_direct_runner(limits) : make_sandbox_runner(limits);
    } catch (const Unavailable& u) {
        throw Stop{kitrun_exit::NO_SANDBOX, u.what};
    } catch (const SlotBusy& b) {
        throw Stop{kitrun_exit::SLOT_BUSY,
                   "slot " + std::to_string(b.slot) + " is in use: give each parallel run its own --slot"};
    }
    return m;
}
