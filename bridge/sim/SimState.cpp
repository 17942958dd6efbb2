/*
 * Holds the simulation's shared rules and its storage format. A fixed table lists the fault kinds
 * accepted, and TakeFault consumes one occasion of a fault each time code checks for it. Drives
 * move between bus states through PowerCycle, LeaveBusUntil, Unlock and BringDue, and VolumeOnBus
 * decides which volume a drive shows. Serialize writes a State as a header line and key=value
 * lines, each drive opened by its drive= line, and Parse reads that text back leniently: lines
 * without '=' and unknown keys are skipped and unreadable numbers become 0.
 */
#include "SimState.h"

#include "Sha256.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace sim {

// Each entry pairs the name SetFault and TakeFault use with a description; IsFaultKind accepts
// only names found here.
const FaultKind kFaultKinds[] = {
    {"send-fail", "AP_SendFingerprint fails"},
    {"receive-fail", "AP_ReceiveFingerprint fails"},
    {"bad-checksum", "the engine's answer carries a wrong checksum"},
    {"bad-header", "the engine's answer carries a wrong header"},
    {"read-fail", "reading the custom-data area fails"},
    {"write-fail", "writing the custom-data area fails (the area stays as it was)"},
    {"no-return", "after a chip reset the drive does not come back (until plug)"},
    {"capture-refuse", "the engine refuses a capture (command 0x51, status 0x8C)"},
    {"enroll-refuse", "the engine refuses to enroll (command 0x7F, status 0x8D)"},
    {"id-refuse", "the engine gives no free id (command 0x74, status 0x8A)"},
    {"erase-refuse", "the engine refuses to erase (commands 0x73, 0x54, status 0x8B)"},
    {"status-fail", "AP_GetSecurityStatus fails"},
    {"vendor-status-fail", "AP_GetFingerprintStatus_VendorEx fails"},
    {"function-fail", "AP_FingerPrintFunctControl fails"},
    {"login-fail", "AP_Login refuses even the right password"},
    {"setpwd-fail", "AP_SetPwd fails"},
    {"changepwd-fail", "AP_ChangePwd fails"},
    {"erase-fail", "AP_EraseSecurityInfo fails"},
    {"safemode-fail", "AP_EraseSecurityInfoSafeMode fails"},
    {"partition-fail", "AP_DiskPartition fails"},
    {"format-fail", "AP_FormatDisk fails"},
    {"eject-fail", "JMSafeRemoveEx answers -1 (volume in use)"},
    {"letter-fail", "JMGetDiskLetterEx fails"},
    {"product-fail", "AP_GetProductInfo fails"},
};
const int kFaultKindCount = int(sizeof kFaultKinds / sizeof kFaultKinds[0]);

bool IsFaultKind(const std::string& name) {
    for (const auto& k : kFaultKinds)
        if (name == k.name)
            return true;
    return false;
}

bool TakeFault(Drive& drive, const std::string& kind) {
    auto it = drive.faults.find(kind);
    if (it == drive.faults.end())
        return false;
    // A positive count is decremented and the entry erased at zero; -1, or any count not above 0,
    // fires on every call. With count 2 the first call leaves 1, the second erases it, and both
    // return true; the third returns false.
    if (it->second > 0 && --it->second == 0)
        drive.faults.erase(it);
    return true;
}

Drive* State::Find(int id) {
    for (auto& d : drives)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Only answering drives match, so an away or detached drive is not found by symbol although its
// serial is unchanged.
Drive* State::FindBySymbol(const std::string& symbol) {
    for (auto& d : drives)
        if (d.Answering() && SymbolOf(d) == symbol)
            return &d;
    return nullptr;
}

std::vector<Drive*> State::OnBus() {
    std::vector<Drive*> out;
    for (auto& d : drives)
        if (d.Answering())
            out.push_back(&d);
    return out;
}

std::string SymbolOf(const Drive& drive) {
    // 22 characters of bridge path, the 12-character serial, then the tail: a backslash and
    // "0" is the short one; "&0" stands for the longer tails of the bridge's other interfaces.
    return "USB\\VID_152D&PID_0583\\" + drive.serial + (drive.shortTail ? "\\0" : "&0");
}

void PowerCycle(Drive& d) {
    // A drive with a password always comes back locked and one without comes back open; finger,
    // unread engine answer, captures and verdict are dropped so nothing from before the cycle
    // carries over.
    d.locked = d.HasPassword();
    d.finger.clear();
    d.pendingAnswer.clear();
    d.captures.clear();
    d.verdict = Verdict::None;
}

void LeaveBusUntil(Drive& d, int64_t arrivalMs) {
    d.bus = Bus::Away;
    d.arrivalMs = arrivalMs;
}

void Unlock(Drive& d, int64_t arrivalMs) {
    // Unlike PowerCycle, the finger and captures stay; only the lock and verdict are cleared
    // before the drive goes Away.
    d.locked = false;
    d.verdict = Verdict::None;
    LeaveBusUntil(d, arrivalMs);
}

bool BringDue(State& state, int64_t nowMs) {
    bool changed = false;
    for (auto& d : state.drives)
        if (d.bus == Bus::Away && d.arrivalMs != 0 && d.arrivalMs <= nowMs) {
            d.bus = Bus::On;
            changed = true;
        }
    return changed;
}

std::optional<VolumeView> VolumeOnBus(const Drive& drive) {
    // No letter means no volume at all, even for a locked drive.
    if (drive.letter.empty())
        return std::nullopt;
    if (drive.locked) {
        // The locked drive's small read-only disc: no data, nothing free.
        return VolumeView{kDriveTypeCdrom, 8u << 20, 0, "ZEMO LOCK", true, false};
    }
    if (!drive.HasDataVolume())
        return std::nullopt;
    // used is clamped to size so the free figure cannot wrap: size 100 with used 150 reports 0
    // free rather than a huge unsigned value.
    uint64_t used = std::min(drive.used, drive.size);
    return VolumeView{kDriveTypeFixed, drive.size,     drive.size - used,
                      drive.label,     drive.readOnly, drive.spaceQueryFails};
}

std::optional<VolumeView> CurrentVolume(const Drive& drive) {
    if (!drive.Answering())
        return std::nullopt;
    return VolumeOnBus(drive);
}

namespace {

const char* BusName(Bus bus) {
    switch (bus) {
    case Bus::On:
        return "on";
    case Bus::Off:
        return "off";
    case Bus::Ejected:
        return "ejected";
    case Bus::Away:
        return "away";
    }
    return "on";
}

// Any unrecognised text reads as On, so a damaged bus line leaves the drive on the bus;
// VerdictFromName likewise falls back to None.
Bus BusFromName(const std::string& name) {
    if (name == "off")
        return Bus::Off;
    if (name == "ejected")
        return Bus::Ejected;
    if (name == "away")
        return Bus::Away;
    return Bus::On;
}

const char* VerdictName(Verdict v) {
    switch (v) {
    case Verdict::None:
        return "none";
    case Verdict::Rejected:
        return "rejected";
    case Verdict::Matched:
        return "matched";
    }
    return "none";
}

Verdict VerdictFromName(const std::string& name) {
    if (name == "rejected")
        return Verdict::Rejected;
    if (name == "matched")
        return Verdict::Matched;
    return Verdict::None;
}

// Values are single-line; names of fingers and products are escaped so that any text survives.
std::string Escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Backslash, comma, colon, equals and control characters become %XX and a percent becomes
        // %25, so no value holds a line break or the separators Split and Parse rely on; "a,b" is
        // written a%2Cb. Bytes from 0x80 up pass through.
        if (c == '\\' || c == ',' || c == ':' || c == '=' || c < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else if (c == '%') {
            out += "%25";
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// -1 when the two characters are not a hex byte.
int HexByte(const std::string& text, size_t at) {
    // Both characters must exist; at the end of the text it reports -1 instead of reading past it.
    if (at + 1 >= text.size())
        return -1;
    int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A % not followed by two hex digits is kept literally, so "50%" comes through unchanged;
        // after a decoded byte its two digits are skipped.
        int byte = text[i] == '%' ? HexByte(text, i + 1) : -1;
        if (byte >= 0) {
            out += char(byte);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    // Empty text gives no items rather than one empty item, so an empty list field parses as an
    // empty list; getline also drops an empty item after a trailing separator.
    if (text.empty())
        return out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        out.push_back(item);
    return out;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    // Stops at the first pair that is not hex, and an odd trailing character is ignored, so "A1B"
    // yields one byte.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int byte = HexByte(hex, i);
        if (byte < 0)
            break;
        out.push_back(uint8_t(byte));
    }
    return out;
}

int64_t ToInt(const std::string& v) {
    try {
        // stoll reads a leading number and ignores the rest, so "12x" gives 12; text with no
        // number or out of range gives 0 instead of throwing.
        return std::stoll(v);
    } catch (...) {
        return 0;
    }
}

} // namespace

std::string Serialize(const State& state) {
    std::ostringstream out;
    // The header has no '=', so Parse skips it; it is never checked.
    out << "kelmora-drive-sim 1\n";
    out << "next=" << state.nextId << "\n";
    for (const auto& d : state.drives) {
        // drive= must lead each drive, because Parse starts a new drive on it and applies the keys
        // that follow to that one.
        out << "drive=" << d.id << "\n";
        out << "product=" << Escape(d.product) << "\n";
        out << "serial=" << Escape(d.serial) << "\n";
        out << "short_tail=" << d.shortTail << "\n";
        out << "bus=" << BusName(d.bus) << "\n";
        out << "arrival=" << d.arrivalMs << "\n";
        out << "letter=" << d.letter << "\n";
        out << "password_salt=" << d.passwordSalt << "\n";
        out << "password_key=" << d.passwordKey << "\n";
        out << "locked=" << d.locked << "\n";
        out << "status_bytes=" << d.statusByte1Override << "," << d.statusByte2Override << "\n";
        out << "partitioned=" << d.partitioned << "\n";
        out << "file_system=" << Escape(d.fileSystem) << "\n";
        out << "label=" << Escape(d.label) << "\n";
        out << "size=" << d.size << "\n";
        out << "used=" << d.used << "\n";
        out << "read_only=" << d.readOnly << "\n";
        out << "space_query_fails=" << d.spaceQueryFails << "\n";
        out << "custom=" << ToHex(d.customData.data(), d.customData.size()) << "\n";
        out << "fp_function=" << d.fingerprintFunction << "\n";
        out << "templates=";
        bool first = true;
        for (const auto& [id, name] : d.templates) {
            out << (first ? "" : ",") << id << ":" << Escape(name);
            first = false;
        }
        out << "\n";
        out << "finger=" << Escape(d.finger) << "\n";
        out << "verdict=" << VerdictName(d.verdict) << "\n";
        out << "captures=";
        for (size_t i = 0; i < d.captures.size(); ++i)
            out << (i ? "," : "") << Escape(d.captures[i]);
        out << "\n";
        out << "similarity=";
        for (size_t i = 0; i < d.similarity.size(); ++i)
            out << (i ? "," : "") << d.similarity[i];
        out << "\n";
        out << "pending_answer=" << ToHex(d.pendingAnswer.data(), d.pendingAnswer.size()) << "\n";
        out << "faults=";
        first = true;
        for (const auto& [kind, count] : d.faults) {
            out << (first ? "" : ",") << kind << ":" << count;
            first = false;
        }
        out << "\n";
    }
    return out.str();
}

State Parse(const std::string& text) {
    State state;
    Drive* d = nullptr;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops a trailing carriage return so CRLF files read the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // next is honoured anywhere; every other key is ignored until the first drive= line.
        if (key == "next") {
            state.nextId = int(ToInt(value));
            continue;
        }
        if (key == "drive") {
            // d is reset right after each emplace_back, so a pointer invalidated by the vector
            // growing is never used.
            state.drives.emplace_back();
            d = &state.drives.back();
            d->id = int(ToInt(value));
            continue;
        }
        if (!d)
            continue;
        if (key == "product")
            d->product = Unescape(value);
        else if (key == "serial")
            d->serial = Unescape(value);
        else if (key == "short_tail")
            d->shortTail = value == "1";
        else if (key == "bus")
            d->bus = BusFromName(value);
        else if (key == "arrival")
            d->arrivalMs = ToInt(value);
        else if (key == "letter")
            d->letter = value;
        else if (key == "password_salt")
            d->passwordSalt = value;
        else if (key == "password_key")
            d->passwordKey = value;
        else if (key == "locked")
            d->locked = value == "1";
        else if (key == "status_bytes") {
            // The overrides change only when exactly two parts are present.
            auto parts = Split(value, ',');
            if (parts.size() == 2) {
                d->statusByte1Override = int(ToInt(parts[0]));
                d->statusByte2Override = int(ToInt(parts[1]));
            }
        } else if (key == "partitioned")
            d->partitioned = value == "1";
        else if (key == "file_system")
            d->fileSystem = Unescape(value);
        else if (key == "label")
            d->label = Unescape(value);
        else if (key == "size")
            d->size = uint64_t(ToInt(value));
        else if (key == "used")
            d->used = uint64_t(ToInt(value));
        else if (key == "read_only")
            d->readOnly = value == "1";
        else if (key == "space_query_fails")
            d->spaceQueryFails = value == "1";
        else if (key == "custom") {
            auto bytes = FromHex(value);
            // Zeroed first, so shorter stored data leaves the rest 0, and longer data is cut to
            // the array's size.
            d->customData.fill(0);
            std::memcpy(d->customData.data(), bytes.data(),
                        std::min(bytes.size(), d->customData.size()));
        } else if (key == "fp_function")
            d->fingerprintFunction = value == "1";
        else if (key == "templates") {
            // Items without a colon are skipped; a repeated id keeps the last name.
            for (const auto& item : Split(value, ',')) {
                auto colon = item.find(':');
                if (colon != std::string::npos)
                    d->templates[int(ToInt(item.substr(0, colon)))] =
                        Unescape(item.substr(colon + 1));
            }
        } else if (key == "finger")
            d->finger = Unescape(value);
        else if (key == "verdict")
            d->verdict = VerdictFromName(value);
        else if (key == "captures") {
            // Captures and similarity values append to what the drive already holds, so a repeated
            // line adds to the list.
            for (const auto& item : Split(value, ','))
                d->captures.push_back(Unescape(item));
        } else if (key == "similarity") {
            for (const auto& item : Split(value, ','))
                d->similarity.push_back(uint16_t(ToInt(item)));
        } else if (key == "pending_answer")
            d->pendingAnswer = FromHex(value);
        else if (key == "faults") {
            // A count that is not a number becomes 0, which TakeFault treats as firing every time.
            for (const auto& item : Split(value, ',')) {
                auto colon = item.find(':');
                if (colon != std::string::npos)
                    d->faults[item.substr(0, colon)] = int(ToInt(item.substr(colon + 1)));
            }
        }
    }
    return state;
}

} // namespace sim
