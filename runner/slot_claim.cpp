/*
 * Claims a slot before any run: the slot's uid must have no passwd entry, the lock directory must
 * exist, and the slot's lock must be taken. The caller keeps the returned descriptor as the claim.
 */
#include "slot_claim.h"

#include <pwd.h>

#include <stdexcept>
#include <string>

#include "kitrun_protocol.h"
#include "runner.h"
#include "slot_lock.h"

Fd claim_slot(int slot) {
    // Slot 3 gets uid SLOT_UID_BASE + 3, and the message names the whole range up to SLOT_UID_BASE
    // + MAX_SLOT.
    const unsigned uid = kit::SLOT_UID_BASE + static_cast<unsigned>(slot);
    if (const struct passwd* pw = getpwuid(uid))
        throw Unavailable{"uid " + std::to_string(uid) + " of slot " + std::to_string(slot) + " belongs to the account " +
                          pw->pw_name + ": kitrun needs the uids " + std::to_string(kit::SLOT_UID_BASE) + " to " +
                          std::to_string(kit::SLOT_UID_BASE + kit::MAX_SLOT) + " unused"};
    if (!slot_lock::make_dir())
        throw Unavailable{std::string("cannot make ") + slot_lock::DIR + ", where the slots' locks lie"};
    try {
        Fd lock(slot_lock::take_slot(slot));
        // SlotBusy has no base class, so the catch below lets it through to the caller.
        if (!lock) throw SlotBusy{slot};
        return lock;
    } catch (const std::runtime_error& e) {
        // A runtime_error from take_slot becomes Unavailable with the same text.
        throw Unavailable{e.what()};
    }
}
