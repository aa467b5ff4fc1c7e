// Small whole-file reads and writes of kernel interface files (control
// groups, /proc), with errno kept for the message.
#pragma once

#include <optional>
#include <string>

namespace sysfile {

std::optional<std::string> read(const std::string& path);
// Writes text in one write(2); false with errno set when the kernel refuses it.
bool write(const std::string& path, const std::string& text);
// The number after "key " on a line of a flat keyed file (memory.events, cpu.stat, memory.oom_control).
std::optional<unsigned long long> keyed(const std::string& text, const std::string& key);
// A kernel interface file read again and again (a meter): opened at its
// first use and kept open (for reading and writing), each read from its start.
class Held {
public:
    explicit Held(std::string path) : path_(std::move(path)) {}
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    std::optional<std::string> read();
    // Writes text at its start in one write(2); false with errno set when the kernel refuses it.
    bool write(const std::string& text);
    const std::string& path() const { return path_; }

private:
    bool open_once();

    std::string path_;
    int fd_ = -1;
};

// The text of errno, for messages.
std::string error_text();

}  // namespace sysfile
