#pragma once
// The simulated drives as plain data, and their text form in the state file. Every process that
// plays a part (the program through the stand-in library, the drivesim tool, the tests) loads,
// changes and saves this state under one file lock (see SimStore.h).
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

inline constexpr const char* kDefaultProduct = "ZEMO SSD Dudur";
inline constexpr uint64_t kDefaultVolumeSize = 500107862016ull; // shows as 465.76GB
inline constexpr int kCustomDataBytes = 512;

enum class Bus {
    On,      // attached and answering
    Off,     // pulled off the bus (drivesim detach)
    Ejected, // safely removed; gone until plugged again
    Away,    // off the bus for a while (chip reset, unlock, plug); back at arrivalMs, or never
             // when that is 0
};

// What the sensor has to tell about the fingers placed on a locked drive.
enum class Verdict {
    None,     // nothing to report
    Rejected, // a finger the engine does not know was placed: told to the next status read
    Matched,  // an enrolled finger unlocked the drive: told to every read until it locks again
};

struct Drive {
    int id = 0; // drivesim's drive number N
    std::string product = kDefaultProduct;
    std::string serial;    // 12 characters; part of the drive symbol
    bool shortTail = true; // its symbol ends in a backslash and one character
    Bus bus = Bus::On;
    // Wall-clock time the drive arrived on the bus, or will arrive while away (0: it will not
    // come back by itself). Every process compares it with its own reading of the wall clock,
    // so the program, drivesim and the volume watcher agree on the return without waiting.
    int64_t arrivalMs = 0;
    std::string letter; // drive letter of its volume ("E")

    // Security: the password only as a salted, derived key.
    std::string passwordSalt;
    std::string passwordKey; // empty: no password
    bool locked = false;
    int statusByte1Override = -1; // drivesim statusbytes: raw bytes reported instead
    int statusByte2Override = -1;

    // Storage.
    bool partitioned = true;
    std::string fileSystem = "exFAT"; // empty: not formatted
    std::string label = "ZEMO QX100";
    uint64_t size = kDefaultVolumeSize;
    uint64_t used = 0;
    bool readOnly = false;        // the volume refuses writes
    bool spaceQueryFails = false; // the system cannot tell the volume's disk space
    std::array<uint8_t, kCustomDataBytes> customData{};

    // Fingerprint engine.
    bool fingerprintFunction = false;
    std::map<int, std::string> templates; // enrolled id -> finger name
    std::string finger;                   // finger resting on the sensor; empty: none
    Verdict verdict = Verdict::None;
    std::vector<std::string> captures;  // fingers captured since capture 0
    std::deque<uint16_t> similarity;    // values for the next captures (then the default)
    std::vector<uint8_t> pendingAnswer; // answer to the last command frame sent

    std::map<std::string, int> faults; // fault kind -> remaining count

    bool HasPassword() const { return !passwordKey.empty(); }
    bool Answering() const { return bus == Bus::On; }
    bool HasDataVolume() const { return partitioned && !fileSystem.empty(); }
};

struct State {
    int nextId = 1;
    std::vector<Drive> drives;

    Drive* Find(int id);
    // The answering drive whose symbol equals `symbol`.
    Drive* FindBySymbol(const std::string& symbol);
    // Drives that answer on the bus, in attach order.
    std::vector<Drive*> OnBus();
};

// The bridge's text naming a drive: at most 63 bytes; characters 22..33 are the serial and, with
// the short tail, the one before the last is a backslash.
std::string SymbolOf(const Drive& drive);

// How a drive leaves the bus and comes back. Power goes with the bus: a drive that loses it
// forgets the finger on its sensor, its engine's unfinished work and its verdict, and locks
// again when it has a password. An unlock re-enumerates the drive without a power loss.
void PowerCycle(Drive& drive);
// Off the bus now, back at `arrivalMs` (0: not until plugged).
void LeaveBusUntil(Drive& drive, int64_t arrivalMs);
// Unlocked; the drive re-enumerates and is back at `arrivalMs`.
void Unlock(Drive& drive, int64_t arrivalMs);
// Drives whose arrival time has come are on the bus again; true when one was.
bool BringDue(State& state, int64_t nowMs);

// Volume kinds as the system reports them (GetDriveType values).
inline constexpr int kDriveTypeFixed = 3;
inline constexpr int kDriveTypeCdrom = 5;

// The volume a drive shows on the bus: its data volume when open or unlocked, the small read-only
// CD-ROM volume of a locked drive, none when unformatted.
struct VolumeView {
    int type = 0;
    uint64_t size = 0;
    uint64_t free = 0;
    std::string label;
    bool readOnly = false;
    bool spaceQueryFails = false;
};
std::optional<VolumeView> VolumeOnBus(const Drive& drive);
// ... and right now: none while the drive is off the bus.
std::optional<VolumeView> CurrentVolume(const Drive& drive);

// Text form of the state file.
std::string Serialize(const State& state);
State Parse(const std::string& text);

// Takes one pending count of a fault; true when it fires. A count below 0 means "always".
bool TakeFault(Drive& drive, const std::string& kind);

// Fault kinds drivesim accepts, with a one-line description each.
struct FaultKind {
    const char* name;
    const char* description;
};
extern const FaultKind kFaultKinds[];
extern const int kFaultKindCount;
bool IsFaultKind(const std::string& name);

} // namespace sim
