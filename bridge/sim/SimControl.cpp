/*
 * Carries out drivesim's and the tests' requests on the stored simulation state. Each change to
 * one drive goes through OnDrive, which opens one Transact on the shared State, finds the drive by
 * number or, for 0, through a picker such as FirstOnBus, FirstTouched or FirstUnplugged, and runs
 * a lambda that either changes the drive and returns true or fills in a problem and returns false.
 * Attach and ClearAll call Transact directly, and StatusText only reads a Snapshot. A failed
 * transaction is reported as a state-folder message; otherwise the lambda's problem is passed on
 * through the optional error string.
 */
#include "SimControl.h"

#include "FingerprintEngine.h"
#include "Security.h"
#include "SimStore.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

// Runs `change` on drive `id` (or on the default drive `pick` chooses when id is 0).
bool OnDrive(int id, Drive* (*pick)(State&),
             const std::function<bool(Drive&, std::string&)>& change, std::string* error) {
    std::string problem;
    bool done = false;
    // The lambda's outcome is kept in done and problem apart from Transact's result, because a
    // false from Transact is read as a state-folder failure; stored is checked first, so that
    // message wins over the drive's own problem.
    bool stored = Transact([&](State& s) {
        // A nonzero id that matches no drive is an error even when the picker would have found
        // one; 0 defers to the picker, which returns null when nothing qualifies.
        Drive* d = id ? s.Find(id) : pick(s);
        if (!d) {
            problem = id ? "no drive " + std::to_string(id) : "no drive to choose";
            return false;
        }
        done = change(*d, problem);
        return done;
    });
    if (!stored) {
        SetError(error, "cannot use the state folder " + SimDir().string());
        return false;
    }
    if (!done)
        SetError(error, problem);
    return done;
}

Drive* FirstOnBus(State& s) {
    auto on = s.OnBus();
    return on.empty() ? nullptr : on.front();
}

// The first drive with a finger on its sensor (a finger that unlocked a drive rests there while
// the drive re-enumerates), else the first on the bus.
Drive* FirstTouched(State& s) {
    for (auto& d : s.drives)
        if (!d.finger.empty())
            return &d;
    return FirstOnBus(s);
}

// Off the bus and not on its way back by itself.
bool Unplugged(const Drive& d) {
    // Away with arrivalMs 0 counts as unplugged because BringDue never brings such a drive back,
    // while Away with a time set returns by itself. For example, Detach leaves Off with 0, which
    // Plug accepts.
    return d.bus == Bus::Off || d.bus == Bus::Ejected || (d.bus == Bus::Away && d.arrivalMs == 0);
}

Drive* FirstUnplugged(State& s) {
    for (auto& d : s.drives)
        if (Unplugged(d))
            return &d;
    return nullptr;
}

std::string BusText(const Drive& d, int64_t now) {
    switch (d.bus) {
    case Bus::On:
        return "on the bus";
    case Bus::Off:
        return "detached";
    case Bus::Ejected:
        return "ejected";
    case Bus::Away:
        if (d.arrivalMs == 0)
            return "away (back only when plugged)";
        // Clamped at 0 because a drive whose time has passed stays Away until BringDue runs, and
        // would otherwise show a negative wait.
        return "away (back in " + std::to_string(std::max<int64_t>(d.arrivalMs - now, 0)) + " ms)";
    }
    return "";
}

std::string Gigabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2fGB", double(bytes) / (1024.0 * 1024.0 * 1024.0));
    return buf;
}

} // namespace

int Attach(const std::string& password, const std::string& product, std::string* error,
           bool shortTail) {
    int id = 0;
    bool stored = Transact([&](State& s) {
        Drive d;
        // The number comes from the stored counter nextId, advanced inside the same transaction.
        d.id = id = s.nextId++;
        d.shortTail = shortTail;
        d.arrivalMs = WallNowMs();
        char serial[16];
        // The id is reduced mod 10^8 and zero-padded to eight digits, so id 7 gives DD2400000007:
        // twelve characters plus the terminator fit the 16-byte buffer.
        std::snprintf(serial, sizeof serial, "DD24%08d", id % 100000000);
        d.serial = serial;
        if (!product.empty())
            d.product = product;
        // Takes the first letter from E to Z that no other stored drive holds, whether or not that
        // drive is on the bus; with all 22 taken the drive keeps the letter Drive starts with.
        for (char c = 'E'; c <= 'Z'; ++c) {
            bool used = false;
            for (const auto& other : s.drives)
                used = used || other.letter == std::string(1, c);
            if (!used) {
                d.letter = std::string(1, c);
                break;
            }
        }
        if (!password.empty()) {
            StorePassword(d, password);
            d.locked = true;
        }
        s.drives.push_back(d);
        return true;
    });
    if (!stored) {
        SetError(error, "cannot use the state folder " + SimDir().string());
        return 0;
    }
    return id;
}

bool Detach(int drive, std::string* error) {
    return OnDrive(
        drive, FirstOnBus,
        [](Drive& d, std::string& problem) {
            if (d.bus == Bus::Off) {
                problem = "drive " + std::to_string(d.id) + " is already detached";
                return false;
            }
            // PowerCycle relocks a drive that has a password and drops its finger, pending answer
            // and captures before it goes Off; arrivalMs 0 keeps BringDue from ever returning it.
            PowerCycle(d);
            d.bus = Bus::Off;
            d.arrivalMs = 0;
            return true;
        },
        error);
}

bool Plug(int drive, std::string* error) {
    return OnDrive(
        drive, FirstUnplugged,
        [](Drive& d, std::string& problem) {
            // Answering rules out a drive on the bus, then Unplugged rules out one that is Away
            // with an arrival time and will come back by itself; each gets its own message.
            if (d.Answering()) {
                problem = "drive " + std::to_string(d.id) + " is already on the bus";
                return false;
            }
            if (!Unplugged(d)) {
                problem = "drive " + std::to_string(d.id) + " is on its way back already";
                return false;
            }
            PowerCycle(d);
            LeaveBusUntil(d, ReturnTime());
            return true;
        },
        error);
}

bool Touch(const std::string& finger, int drive, std::string* error) {
    // Refused before any transaction because an empty finger field means an empty sensor
    // elsewhere, as in FirstTouched and StatusText.
    if (finger.empty()) {
        SetError(error, "a finger needs a name");
        return false;
    }
    return OnDrive(
        drive, FirstOnBus,
        [&](Drive& d, std::string& problem) {
            if (!d.Answering()) {
                problem = "drive " + std::to_string(d.id) + " is not on the bus";
                return false;
            }
            // PlaceFinger's result is ignored, so Touch reports success whether the finger
            // unlocked the drive or was rejected.
            PlaceFinger(d, finger, ReturnTime());
            return true;
        },
        error);
}

bool Lift(int drive, std::string* error) {
    return OnDrive(
        drive, FirstTouched,
        [](Drive& d, std::string&) {
            // Nothing is checked: lifting from an empty sensor still succeeds.
            LiftFinger(d);
            return true;
        },
        error);
}

bool SetVolume(int drive, const VolumeSettings& settings, std::string* error) {
    return OnDrive(
        drive, FirstOnBus,
        [&](Drive& d, std::string& problem) {
            // Missing fields fall back to the current values before the check, so it applies to
            // the combined result: with size 1000 and used 400 stored, setting only size to 300 is
            // refused.
            uint64_t newSize = settings.size.value_or(d.size);
            uint64_t newUsed = settings.used.value_or(d.used);
            if (newSize == 0 || newUsed > newSize) {
                problem = "the used bytes must not exceed the size, and the size must not be 0";
                return false;
            }
            d.size = newSize;
            d.used = newUsed;
            d.readOnly = settings.readOnly.value_or(d.readOnly);
            d.spaceQueryFails = settings.spaceQueryFails.value_or(d.spaceQueryFails);
            return true;
        },
        error);
}

bool SetFault(int drive, const std::string& kind, int count, std::string* error) {
    if (!IsFaultKind(kind)) {
        SetError(error, "unknown fault kind '" + kind + "' (drivesim --help lists them)");
        return false;
    }
    // 0 is refused because TakeFault never decrements a count that is not positive, so a stored 0
    // would fire every time; any negative count is stored as -1.
    if (count == 0) {
        SetError(error, "the count must be 1 or more, or 'always'");
        return false;
    }
    return OnDrive(
        drive, FirstOnBus,
        [&](Drive& d, std::string&) {
            d.faults[kind] = count < 0 ? -1 : count;
            return true;
        },
        error);
}

bool ClearFaults(int drive, std::string* error) {
    return OnDrive(
        drive, FirstOnBus,
        [](Drive& d, std::string&) {
            d.faults.clear();
            return true;
        },
        error);
}

bool SetSimilarity(int drive, const std::vector<uint16_t>& values, std::string* error) {
    return OnDrive(
        drive, FirstOnBus,
        [&](Drive& d, std::string&) {
            d.similarity.assign(values.begin(), values.end());
            return true;
        },
        error);
}

bool SetStatusBytes(int drive, int byte1, int byte2, std::string* error) {
    // Both set or both cleared: (5, -1) is refused and (-1, -1) restores the real bytes;
    // StatusText tests only byte 1 to see whether an override is active.
    if (byte1 < -1 || byte1 > 255 || byte2 < -1 || byte2 > 255 || ((byte1 < 0) != (byte2 < 0))) {
        SetError(error, "status bytes must be two values 0..255 (or both cleared)");
        return false;
    }
    return OnDrive(
        drive, FirstOnBus,
        [&](Drive& d, std::string&) {
            d.statusByte1Override = byte1;
            d.statusByte2Override = byte2;
            return true;
        },
        error);
}

bool ClearAll(std::string* error) {
    bool stored = Transact([](State& s) {
        // A default State also resets nextId, so numbering starts again from its initial value.
        s = State{};
        return true;
    });
    if (!stored)
        SetError(error, "cannot use the state folder " + SimDir().string());
    return stored;
}

bool StatusText(std::string& out, std::string* error) {
    State s;
    if (!Snapshot(s)) {
        SetError(error, "cannot use the state folder " + SimDir().string());
        return false;
    }
    std::ostringstream o;
    o << "state folder: " << SimDir().string() << "\n";
    if (s.drives.empty())
        o << "no drives (drivesim attach adds one)\n";
    int64_t now = WallNowMs();
    for (auto& d : s.drives) {
        o << "drive " << d.id << ": " << BusText(d, now) << ", product \"" << d.product << "\"\n";
        o << "  symbol:      " << SymbolOf(d) << (d.shortTail ? "" : " (no short tail)") << "\n";
        const char* security = !d.HasPassword() ? "no password (open)"
                               : d.locked       ? "password set, locked"
                                                : "password set, unlocked";
        o << "  security:    " << security;
        if (d.statusByte1Override >= 0)
            o << " (reporting raw bytes " << d.statusByte1Override << ", " << d.statusByte2Override
              << ")";
        o << "\n";
        o << "  fingerprint: function " << (d.fingerprintFunction ? "on" : "off") << ", enrolled";
        if (d.templates.empty())
            o << " none";
        for (const auto& [id, finger] : d.templates)
            o << " " << id << " (" << finger << ")";
        o << ", sensor " << (d.finger.empty() ? "empty" : "touched by " + d.finger) << "\n";
        int users = 0;
        // The custom-data area is read as 14 slots of 32 bytes; a slot's first byte taken as
        // signed counts as a user record when above zero, so 0x80 and up do not count.
        for (int slot = 0; slot < 14; ++slot) {
            int8_t id = int8_t(d.customData[slot * 32]);
            users += id > 0;
        }
        unsigned sum = 0;
        // The checksum is the low byte of the sum of bytes 0..479, compared with byte 511.
        for (int i = 0; i < 480; ++i)
            sum += d.customData[i];
        o << "  custom data: " << users << " user record(s), hint "
          << (d.customData[496] == 1 ? "stored" : "none") << ", checksum "
          << (uint8_t(sum) == d.customData[511] ? "valid" : "invalid") << "\n";
        auto v = CurrentVolume(d);
        o << "  volume:      ";
        // CurrentVolume gives nothing for a drive that is not answering, has no letter, or is
        // unlocked without a data volume; the flags below are added even then.
        if (!v)
            o << "none";
        else if (v->type == kDriveTypeCdrom)
            o << d.letter << ": locked drive's disc";
        else
            o << d.letter << ": " << d.fileSystem << " \"" << d.label << "\", "
              << Gigabytes(v->size) << ", " << d.used << " of " << d.size << " bytes used";
        if (d.readOnly)
            o << ", read-only";
        if (d.spaceQueryFails)
            o << ", disk space unreadable";
        if (!d.HasDataVolume())
            o << " (" << (d.partitioned ? "not formatted" : "no partition") << ")";
        o << "\n";
        if (!d.faults.empty()) {
            o << "  faults:     ";
            for (const auto& [kind, count] : d.faults)
                o << " " << kind << (count < 0 ? " (always)" : " x" + std::to_string(count));
            o << "\n";
        }
    }
    out = o.str();
    return true;
}

} // namespace sim
