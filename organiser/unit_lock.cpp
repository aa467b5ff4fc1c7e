#include "unit_lock.h"

#include <chrono>
#include <thread>

#include "hashing.h"

namespace contest {

std::optional<FileLock> lock_unit(const Unit& u) {
    // Named by a fingerprint of the two names, which may hold any bytes.
    Hasher h;
    h.add_piece(u.contestant);
    h.add_piece(u.task->name);
    const std::filesystem::path dir = u.layout->scratch() / "units";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / (h.hex() + ".lock")).string();
    while (!interrupted()) {
        if (auto l = FileLock::try_take(path, FileLock::EXCLUSIVE)) return l;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

}  // namespace contest
