/*
 * Keeps the simulated drives' state in a folder shared between processes and changes it only
 * through Transact. Transact takes the file lock, loads state.txt (an empty state when the file
 * cannot be read), brings back drives whose arrival time has passed and runs the caller's change.
 * When anything changed, it rewrites the whole file through a temporary copy and then republishes
 * the per-letter mount table. Snapshot follows the same path with a change that only copies. Times
 * are wall-clock milliseconds, so separate processes agree on when a drive returns.
 */
#include "SimStore.h"

#include "SystemAccess.h"

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sim {

namespace fs = std::filesystem;

fs::path SimDir() {
    // In the POSIX layer an empty KELMORA_SIM_DIR counts as unset, because EnvText treats an empty
    // value as absent.
    if (auto dir = EnvPath("KELMORA_SIM_DIR"))
        return *dir;
    return DefaultSimDir();
}

int64_t WallNowMs() {
    using namespace std::chrono;
    // system_clock rather than a steady clock: arrival times are stored in the file and compared
    // by other processes, and those processes share only the wall clock.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int TransitionMs() {
    // Text that stoi cannot read (it throws, caught below) or a value outside 0..60000 falls back
    // to 300 ms. stoi takes a leading number, so "250ms" gives 250.
    if (auto text = EnvText("KELMORA_SIM_RESET_MS")) {
        try {
            int ms = std::stoi(*text);
            if (ms >= 0 && ms <= 60000)
                return ms;
        } catch (...) {
        }
    }
    return 300;
}

int64_t ReturnTime() {
    // With the default 300 ms, a drive leaving at wall time 1000000 is due at 1000300. The tests
    // set 0, so the next Transact brings the drive back.
    return WallNowMs() + TransitionMs();
}

fs::path VolumeRoot(const fs::path& simDir, int driveId) {
    // For drive 3 under /s this gives /s/drive-3/volume; the disc a locked drive shows sits beside
    // it in drive-3/disc.
    return simDir / ("drive-" + std::to_string(driveId)) / "volume";
}

namespace {

fs::path DiscRoot(const fs::path& simDir, int driveId) {
    return simDir / ("drive-" + std::to_string(driveId)) / "disc";
}

bool ReadText(const fs::path& path, std::string& out) {
    // Binary mode, so the text compares byte for byte with what WriteAtomically wrote. Returns
    // false only when the file cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool WriteAtomically(const fs::path& path, const std::string& text) {
    // Writes path.tmp and then replaces the target with it, which is a rename in the POSIX layer.
    // A reader without the lock sees either the old file or the new one. The inner scope closes
    // the stream before the replace.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        // A failed flush (for example on a full disk) returns before the replace, so the target
        // keeps its old content.
        if (!out.flush())
            return false;
    }
    return ReplaceWholeFile(temp, path);
}

std::string MountEntry(const fs::path& root, const VolumeView& v, int64_t from) {
    std::ostringstream out;
    // The cast is needed because u8string holds char8_t in C++20; the bytes written are UTF-8.
    out << "root=" << reinterpret_cast<const char*>(root.u8string().c_str()) << "\n";
    out << "type=" << v.type << "\n";
    out << "size=" << v.size << "\n";
    out << "free=" << v.free << "\n";
    out << "label=" << v.label << "\n";
    out << "from=" << from << "\n";
    // readonly and space lines are written only when set, so their absence means the normal case.
    if (v.readOnly)
        out << "readonly=1\n";
    if (v.spaceQueryFails)
        out << "space=fail\n";
    return out.str();
}

// Rewrites volumes/ so that it lists exactly the volumes the drives show now, and those of
// drives on their way back with the time they appear: the system sees them return on time
// even when no process calls the library then.
void PublishMountTable(const fs::path& dir, const State& state) {
    fs::path volumes = dir / "volumes";
    std::error_code ec;
    fs::create_directories(volumes, ec);
    std::map<std::string, std::string> wanted;
    for (const auto& d : state.drives) {
        // A drive that is away but has a return time already gets its entry, with from= its
        // arrival, so the system sees it appear on time. A drive that is off, ejected or away with
        // arrivalMs 0 gets none.
        bool returning = d.bus == Bus::Away && d.arrivalMs != 0;
        // This reads as (Answering || returning) ? ... : none. VolumeOnBus itself gives none for
        // an unformatted drive.
        auto v = d.Answering() || returning ? VolumeOnBus(d) : std::nullopt;
        if (!v)
            continue;
        // A locked drive's CD-ROM view points at the disc folder, so unlocking switches the
        // letter's root to the data volume.
        fs::path root = v->type == kDriveTypeCdrom ? DiscRoot(dir, d.id) : VolumeRoot(dir, d.id);
        fs::create_directories(root, ec);
        wanted[d.letter] = MountEntry(root, *v, d.arrivalMs);
    }
    // Drops .vol files whose letter shows no volume now and leaves other files alone. Filesystem
    // errors go into ec and are not reported.
    for (const auto& entry : fs::directory_iterator(volumes, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".vol")
            continue;
        if (!wanted.count(p.stem().string()))
            fs::remove(p, ec);
    }
    for (const auto& [letter, text] : wanted) {
        fs::path p = volumes / (letter + ".vol");
        std::string old;
        // A letter whose entry is already right keeps its file untouched.
        if (ReadText(p, old) && old == text)
            continue;
        WriteAtomically(p, text);
    }
}

bool Load(const fs::path& dir, State& state) {
    std::string text;
    // A missing or unreadable state.txt means no drives yet: the state starts empty with nextId 1.
    if (!ReadText(dir / "state.txt", text)) {
        state = State{};
        return true;
    }
    state = Parse(text);
    return true;
}

} // namespace

bool Transact(const std::function<bool(State&)>& change) {
    fs::path dir = SimDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The lock lives until this function returns, across load, change, write and table rewrite, so
    // read-change-write sequences of different processes never interleave.
    FileLock lock(dir / "state.lock");
    if (!lock.Held())
        return false;
    State state;
    if (!Load(dir, state))
        return false;
    // Returns fall due before the change runs, so the change already sees such a drive on the bus.
    // A due return alone is enough to save.
    bool changed = BringDue(state, WallNowMs());
    // change is called before the ||, so it runs even when a return fell due; `changed ||
    // change(state)` would skip it.
    changed = change(state) || changed;
    if (!changed)
        return true;
    if (!WriteAtomically(dir / "state.txt", Serialize(state)))
        return false;
    // The mount table is rewritten only after state.txt was written successfully.
    PublishMountTable(dir, state);
    return true;
}

// Going through Transact takes the lock and applies due returns. When one fell due, Snapshot saves
// it, even though its own change reports none.
bool Snapshot(State& out) {
    return Transact([&](State& s) {
        out = s;
        return false;
    });
}

} // namespace sim
