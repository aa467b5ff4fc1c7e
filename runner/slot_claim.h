// kitrun's claim on its slot before any run: the slot's uid belongs to no
// account, and the slot's lock is held for as long as kitrun runs.
#pragma once

#include "fd.h"

// Another holds the slot's lock: a kitrun, or contest grading on it.
struct SlotBusy {
    int slot;
};

// Throws Unavailable (the uid has an account, the lock file cannot be made)
// or SlotBusy.
Fd claim_slot(int slot);
