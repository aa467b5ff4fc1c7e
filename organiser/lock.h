// Locks (flock) that keep runs apart: the contest lock keeps two grading
// runs off one contest directory (a unit started by a job list holds it
// shared, so units run side by side but not beside a grading run), and a
// slot lock gives each unit running on this machine a runner slot of its own
// (the lock kitrun takes, see slot_lock.h; in /tmp for a run that is not
// root's).
#pragma once

#include <optional>
#include <string>

namespace contest {

class FileLock {
public:
    enum Mode { SHARED, EXCLUSIVE };
    // Takes the lock without waiting; std::nullopt when another holds it.
    // Throws std::runtime_error when the lock file cannot be made.
    static std::optional<FileLock> try_take(const std::string& path, Mode mode);
    FileLock(FileLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();
    int fd() const { return fd_; }

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

struct Slot {
    int number;
    FileLock lock;
};

// The lowest runner slot (0 to MAX_SLOT) that nothing on this machine holds
// (no other unit, no kitrun started by hand); waits while all are held.
Slot take_slot();

}  // namespace contest
