/*
 * Answers the volume queries from the mount table's "<LETTER>.vol" files, read afresh on every
 * call, so changes the simulated drive makes show at once. ReadEntry parses one file into an
 * Entry. It hides a volume whose root is missing or whose "from" time still lies ahead on the wall
 * clock, and every function below goes through it.
 */
#include "platform/Volumes.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/statvfs.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Without KELMORA_SIM_DIR or XDG_DATA_HOME, the table lies below HOME, or below /tmp when HOME is
// unset or empty.
fs::path MountTable() {
    if (const char* dir = std::getenv("KELMORA_SIM_DIR"); dir && *dir)
        return fs::path(dir) / "volumes";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "kelmora" / "sim" / "volumes";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "kelmora" / "sim" /
           "volumes";
}

struct Entry {
    fs::path root;
    unsigned type = kDriveFixed;
    std::optional<uint64_t> size, free;
    std::string from; // when the volume appeared: a new mount is a new volume
    bool readOnly = false;
    bool spaceFails = false;
};

// The simulated drive stamps a returning volume with the wall-clock time it appears, shared
// between processes; this is the drive's own time, not the program's clock.
uint64_t WallNowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Only plain decimal digits count: "-1", "1e3" and "" give none. A value beyond 64 bits makes
// stoull throw, which also gives none.
std::optional<uint64_t> Number(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    try {
        return std::stoull(text);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Entry> ReadEntry(char letter) {
    if (!letter)
        return std::nullopt;
    std::ifstream in(MountTable() / (std::string(1, letter) + ".vol"));
    if (!in)
        return std::nullopt;
    Entry e;
    std::string line;
    // Lines without '=' and unknown keys are skipped. A key that appears twice keeps its last
    // value, and a non-numeric type falls back to kDriveFixed.
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "root")
            e.root = fs::path(value);
        else if (key == "type")
            e.type = unsigned(Number(value).value_or(kDriveFixed));
        else if (key == "size")
            e.size = Number(value);
        else if (key == "free")
            e.free = Number(value);
        else if (key == "from")
            e.from = value;
        else if (key == "readonly")
            e.readOnly = value == "1";
        else if (key == "space")
            e.spaceFails = value == "fail";
    }
    if (e.root.empty())
        return std::nullopt;
    // A "from" that is not a number never hides the volume, but it still takes part in the
    // volume's identity in PresentVolumes.
    if (auto from = Number(e.from); from && *from > WallNowMs())
        return std::nullopt; // its drive is not back yet
    return e;
}

} // namespace

std::optional<fs::path> VolumeRoot(std::string_view letter) {
    auto e = ReadEntry(DriveLetterOf(letter));
    if (!e)
        return std::nullopt;
    return e->root;
}

unsigned DriveType(std::string_view root) {
    auto e = ReadEntry(DriveLetterOf(root));
    return e ? e->type : kDriveNoRootDir;
}

bool QueryDiskSpace(std::string_view path, DiskSpace& out) {
    auto e = ReadEntry(DriveLetterOf(path));
    if (!e || e->spaceFails)
        return false;
    DiskSpace space;
    // The file system is asked only when the table lacks a size or free value, and a value from
    // the table wins. With size=1000 and no free line, the total is 1000 and the free space comes
    // from statvfs of the root.
    if (!e->size || !e->free) {
        struct statvfs st {};
        if (statvfs(e->root.c_str(), &st) != 0)
            return false;
        space.totalBytes = uint64_t(st.f_blocks) * st.f_frsize;
        space.freeBytes = uint64_t(st.f_bavail) * st.f_frsize;
    }
    if (e->size)
        space.totalBytes = *e->size;
    if (e->free)
        space.freeBytes = *e->free;
    // out is written only on success, so a failing query leaves the caller's values untouched.
    out = space;
    return true;
}

bool IsReadOnlyVolume(std::string_view root) {
    auto e = ReadEntry(DriveLetterOf(root));
    return e && e->readOnly;
}

std::map<char, std::string> PresentVolumes() {
    std::map<char, std::string> out;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(MountTable(), ec)) {
        const fs::path& p = item.path();
        std::string stem = p.stem().string();
        if (p.extension() != ".vol" || stem.size() != 1 || !DriveLetterOf(stem))
            continue;
        char letter = DriveLetterOf(stem);
        // Type, root and from together form the identity, so a change in any of them reads as a
        // removal and an arrival.
        if (auto e = ReadEntry(letter))
            out[letter] = "type=" + std::to_string(e->type) + ";root=" + e->root.string() +
                          ";from=" + e->from;
    }
    return out;
}

} // namespace platform
