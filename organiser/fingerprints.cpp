#include "fingerprints.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "atomic_file.h"
#include "platform.h"
#include "regular_file.h"

namespace contest {

namespace {

// A file changed less than this long before it was hashed is not trusted by
// a later call: file systems keep times coarser than the clock (a tick of
// the kernel's coarse clock, up to two seconds on some), so a second change
// within the same tick would leave the identity as it was.
constexpr int64_t SETTLED_NS = 2'000'000'000;

const std::string ABSENT = "(absent)";
const std::string NOT_REGULAR = "(not a regular file)";

struct Memory {
    KnownFiles files;
    bool changed = false;  // a lasting entry was added or replaced
};

std::mutex g_mutex;
Memory* g_current = nullptr;
uint64_t g_files_read = 0;

FileIdentity identity_of(const struct stat& st) {
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                        static_cast<uint64_t>(st.st_size),
                        static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                        static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool absent_code(uint16_t code) { return code == IO_FILE_NOT_FOUND || code == IO_PATH_NOT_FOUND; }

// Reads and hashes the file, looked at before it is opened; the identity is
// that of the file read. A mark instead when there is no file to read.
std::variant<KnownFile, std::string> hash_file(const std::string& path) {
    const int64_t started = now_ns();
    platform::Handle h;
    if (const uint16_t code = platform::open_read(path, h)) return absent_code(code) ? ABSENT : NOT_REGULAR;
    KnownFile k;
    struct stat st;
    bool ok = ::fstat(h, &st) == 0;
    if (ok) k.id = identity_of(st);
    StreamDigest d;
    static thread_local char buf[1 << 17];
    for (size_t got = 0; ok;) {
        ok = platform::read(h, buf, sizeof buf, got) == 0;
        if (!ok || got == 0) break;
        d.add(std::string_view(buf, got));
    }
    platform::close(h);
    if (!ok) return NOT_REGULAR;
    k.digest = d.done();
    k.lasting = k.id.ctime_ns < started - SETTLED_NS && k.id.mtime_ns < started - SETTLED_NS;
    return k;
}

std::optional<Digest> remembered(const std::string& path, const FileIdentity& id) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    if (!g_current) return std::nullopt;
    const auto it = g_current->files.find(path);
    if (it == g_current->files.end() || !(it->second.id == id)) return std::nullopt;
    return it->second.digest;
}

void remember(const std::string& path, const KnownFile& k) {
    const std::lock_guard<std::mutex> hold(g_mutex);
    ++g_files_read;
    if (!g_current) return;
    const auto it = g_current->files.find(path);
    const bool lasting_before = it != g_current->files.end() && it->second.lasting;
    if (k.lasting || lasting_before) g_current->changed = true;
    g_current->files[path] = k;
}

}  // namespace

std::string file_fingerprint(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ABSENT : NOT_REGULAR;
    if (!S_ISREG(st.st_mode)) return NOT_REGULAR;
    if (const auto d = remembered(path, identity_of(st))) return d->hex();
    auto hashed = hash_file(path);
    if (const auto* mark = std::get_if<std::string>(&hashed)) return *mark;
    const KnownFile& k = std::get<KnownFile>(hashed);
    remember(path, k);
    return k.digest.hex();
}

FingerprintedFile read_fingerprinted(const std::string& path, size_t max) {
    FingerprintedFile f;
    StreamDigest d;
    std::string bytes;
    try {
        if (!kit::read_chunks(path, [&](std::string_view chunk) {
                d.add(chunk);
                if (bytes.size() <= max) bytes.append(chunk.substr(0, max + 1 - bytes.size()));
            })) {
            f.fingerprint = ABSENT;
            return f;
        }
    } catch (const kit::FileProblem& e) {
        f.fingerprint = NOT_REGULAR;
        f.problem = e.what();
        return f;
    }
    f.fingerprint = d.done().hex();
    if (bytes.size() > max)
        f.problem = path + ": larger than " + std::to_string(max) + " bytes";
    else
        f.bytes = std::move(bytes);
    return f;
}

FingerprintCall::FingerprintCall(std::filesystem::path store) : store_(std::move(store)) {
    auto memory = std::make_unique<Memory>();
    try {
        if (const auto bytes = kit::read_regular(store_.string(), size_t{1} << 30, platform::Links::REFUSE))
            memory->files = decode_known(*bytes);
    } catch (const kit::FileProblem&) {
        // Not a store: ignored, and replaced at the end.
        memory->changed = true;
    }
    const std::lock_guard<std::mutex> hold(g_mutex);
    g_current = memory.release();
}

FingerprintCall::~FingerprintCall() {
    std::unique_ptr<Memory> memory;
    {
        const std::lock_guard<std::mutex> hold(g_mutex);
        memory.reset(g_current);
        g_current = nullptr;
    }
    if (!memory->changed) return;
    try {
        write_atomically(store_, encode_known(memory->files));
    } catch (const std::exception&) {
        // Only speed is lost: the next call hashes these files again.
    }
}

uint64_t FingerprintCall::files_read() {
    const std::lock_guard<std::mutex> hold(g_mutex);
    return g_files_read;
}

}  // namespace contest
