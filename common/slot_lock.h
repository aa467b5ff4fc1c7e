// The lock of a runner slot: one file per slot, /run/kitrun/slot<N>.lock,
// held (flock) by whoever runs programs as the slot's uid, so that a slot
// runs one thing at a time whoever started it: kitrun by hand, or contest.
// contest takes a free slot's lock and hands it to the kitrun it starts as
// descriptor HANDED_FD; kitrun takes the lock through that descriptor when it
// is the slot's lock file, else anew, so a lock held by its parent is its own.
#pragma once

#include <string>

namespace slot_lock {

inline constexpr const char* DIR = "/run/kitrun";
inline constexpr int HANDED_FD = 3;

// DIR/slot<N>.lock
std::string path(int slot);

// Makes DIR (root's own, mode 0711, so that no other user can take a
// slot's lock); false when this process cannot write there (it is not root).
bool make_dir();

// Locks the lock file at path without waiting: its open descriptor
// (close-on-exec), or -1 when another holds the lock. Throws
// std::runtime_error naming the file when it cannot be opened or locked.
int take(const std::string& path);

// kitrun's lock of a slot: HANDED_FD when that is the slot's lock file and
// it can be locked (its lock is already this descriptor's when the parent
// took it), else the lock taken anew. -1 when another holds it; throws as take.
int take_slot(int slot);

}  // namespace slot_lock
