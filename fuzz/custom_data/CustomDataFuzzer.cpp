// The drive's 512-byte custom-data area, which anyone who holds the drive can write. The input
// gives the area's first contents and a script of the operations the program runs on it, each
// with the faults the library shows meanwhile (a failed read or write, a library that scribbles
// on the buffers it is given, an engine that refuses). Properties: after every operation the
// table's image and the drive agree; an operation that fails leaves the drive as it was (only the
// documented reset of an area that does not add up may have happened); one that succeeds leaves
// an area that adds up, with exactly its change made; the password never reaches the drive; a
// stored hint reads back; listed names fit their entries.
#include "FuzzInput.h"
#include "device/DiskManager.h"
#include "fingerprint/CustomerSpace.h"
#include "fingerprint/FingerprintHooks.h"
#include "fingerprint/FingerprintResults.h"
#include "fingerprint/FingerprintUsers.h"
#include "platform/TextCodec.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr const char* kSymbol = "drive-fuzz";
constexpr size_t kHintUnits = kRemarkBytes / 2;

fuzz::Input* input = nullptr;
DiskManager* manager = nullptr;

// --- The drive: its area, and the faults of the current operation ---------------------------

struct Drive {
    customdata area;
    bool readFails = false;
    bool readScribbles = false;
    int failingWrite = -1; // index of the write in this operation that fails; -1 none
    bool writeScribbles = false;
    int writes = 0;     // attempted in this operation
    int goodWrites = 0; // done in this operation
    // Engine, for the operations that erase templates.
    uint8_t engineFate = 0;
    int commands = 0;
} drive;

bool operator==(const customdata& a, const customdata& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int Read(char*, unsigned char* buffer, int length) {
    FUZZ_CHECK(length == int(kCustomDataBytes));
    if (drive.readFails) {
        if (drive.readScribbles)
            std::memset(buffer, 0xC3, kCustomDataBytes);
        return 0;
    }
    std::memcpy(buffer, &drive.area, kCustomDataBytes);
    return 1;
}

int Write(char*, unsigned char* buffer, int length) {
    FUZZ_CHECK(length == int(kCustomDataBytes));
    const bool fails = drive.writes++ == drive.failingWrite;
    if (!fails) {
        std::memcpy(&drive.area, buffer, kCustomDataBytes);
        ++drive.goodWrites;
    }
    if (drive.writeScribbles)
        std::memset(buffer, 0x3C, kCustomDataBytes);
    return fails ? 0 : 1;
}

// The engine erases (status 0), has nothing to erase (0x90), refuses (status 1) or is not
// reached.
enum EngineFate : uint8_t { kErased, kNothingThere, kRefuses, kUnreachable, kEngineFates };
uint8_t lastCommand = 0;

int Send(char*, unsigned char* frame, int) {
    ++drive.commands;
    lastCommand = frame[3];
    return drive.engineFate == kUnreachable ? 0 : 1;
}

int Receive(char*, unsigned char* answer, int length) {
    FUZZ_CHECK(length == 8);
    const uint8_t status = drive.engineFate == kErased         ? 0
                           : drive.engineFate == kNothingThere ? 0x90
                                                               : 1;
    const uint8_t a[8] = {0x6C, 0x62, 0x63, lastCommand, status, 0, 0, uint8_t(lastCommand - 59)};
    std::memcpy(answer, a, sizeof a);
    return 1;
}

void DiscardTrace(const char*) {}

// The faults of the next operation, from one byte of the input.
void NextFaults() {
    const uint8_t f = input->Byte();
    drive.readFails = (f & 7) == 7;
    drive.readScribbles = f & 0x08;
    const int write = (f >> 4) & 3;
    drive.failingWrite = write >= 2 ? write - 2 : -1;
    drive.writeScribbles = f & 0x40;
    drive.engineFate = uint8_t(input->Byte() % kEngineFates);
    drive.writes = drive.goodWrites = drive.commands = 0;
}

// --- What the area must look like ------------------------------------------------------------

bool AddsUp(const customdata& area) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&area);
    unsigned sum = 0;
    for (size_t i = 0; i < kChecksummedBytes; ++i)
        sum += bytes[i];
    return uint8_t(sum) == area.checksum;
}

int UsedSlots(const customdata& area) {
    int used = 0;
    for (const auto& slot : area.users)
        used += slot.id > 0;
    return used;
}

int FirstSlotOf(const customdata& area, int id) {
    if (id <= 0)
        return -1;
    for (int i = 0; i < MAXUSERNUM; ++i)
        if (area.users[i].id == id)
            return i;
    return -1;
}

int FirstFreeSlot(const customdata& area) {
    for (int i = 0; i < MAXUSERNUM; ++i)
        if (area.users[i].id <= 0)
            return i;
    return -1;
}

// The area as an operation's own load leaves it: as it was when it adds up, reset to zeros when
// not; nullopt when the load fails. Counts the reset as the operation's first write.
std::optional<customdata> AfterLoad(const customdata& before, int* writesUsed) {
    *writesUsed = 0;
    if (drive.readFails)
        return std::nullopt;
    if (AddsUp(before))
        return before;
    *writesUsed = 1;
    if (drive.failingWrite == 0)
        return std::nullopt;
    return customdata{};
}

// The change write of an operation that made `writesUsed` writes before it goes through.
bool ChangeWriteSucceeds(int writesUsed) {
    return drive.failingWrite != writesUsed;
}

// The operation changed the drive to `expected` (when set) or left it at `unchanged`.
void CheckDrive(const std::optional<customdata>& expected, const customdata& unchanged) {
    if (expected) {
        FUZZ_CHECK(drive.area == *expected);
        FUZZ_CHECK(AddsUp(drive.area));
    } else {
        FUZZ_CHECK(drive.area == unchanged);
    }
}

// --- One context, kept across operations as long as nothing else wrote the drive -------------

UserContext guc;
customdata image;
bool loaded = false;

void CheckContext() {
    if (!loaded)
        return;
    FUZZ_CHECK(guc.init && guc.image == &image);
    FUZZ_CHECK(image == drive.area);
    FUZZ_CHECK(guc.userNum == UsedSlots(image));
}

void Load() {
    NextFaults();
    const customdata before = drive.area;
    int writesUsed = 0;
    const std::optional<customdata> after = AfterLoad(before, &writesUsed);
    UserContext* got = loadCustomerSpace(kSymbol, &guc, &image);
    loaded = got != nullptr;
    FUZZ_CHECK(loaded == after.has_value());
    FUZZ_CHECK(drive.area == (after ? *after : before));
    if (loaded)
        FUZZ_CHECK(got == &guc);
}

// An id for the next operation: mostly one that is in the table, sometimes any byte.
int8_t PickId() {
    const uint8_t b = input->Byte();
    if ((b & 0x80) || !loaded || UsedSlots(image) == 0)
        return int8_t(b << 1 | (b >> 7));
    int n = b % UsedSlots(image);
    for (const auto& slot : image.users)
        if (slot.id > 0 && n-- == 0)
            return slot.id;
    return 0;
}

FpUserRecord NextRecord(int8_t id) {
    FpUserRecord record{};
    record.id = id;
    record.reserved = input->Byte();
    input->Fill(record.name, sizeof record.name);
    return record;
}

// Runs a change on the current context and checks it against the model's outcome: `model` is
// the image the change must produce, or nullopt when it must refuse without writing.
template <typename Change>
void RunChange(const std::optional<customdata>& model, Change change, int32_t refused,
               int32_t writeFailed, int32_t done) {
    const customdata driveBefore = drive.area;
    const customdata imageBefore = image;
    const int32_t res = change();
    if (!model) {
        FUZZ_CHECK(res == refused && drive.writes == 0);
        FUZZ_CHECK(image == imageBefore);
    } else if (!ChangeWriteSucceeds(0)) {
        FUZZ_CHECK(res == writeFailed);
        FUZZ_CHECK(drive.area == driveBefore && image == imageBefore);
    } else {
        FUZZ_CHECK(res == done);
        customdata expected = *model;
        expected.checksum = drive.area.checksum;
        FUZZ_CHECK(image == expected);
        CheckDrive(image, driveBefore);
    }
}

void Add() {
    NextFaults();
    const FpUserRecord record = NextRecord(PickId());
    if (!loaded) {
        UserContext none;
        FUZZ_CHECK(addUserToCustomerSpace(kSymbol, &none, &record) == kFpRefused);
        FUZZ_CHECK(drive.writes == 0);
        return;
    }
    std::optional<customdata> model;
    if (record.id > 0) {
        customdata m = image;
        if (int old = FirstSlotOf(m, record.id); old >= 0)
            m.users[old] = FpUserRecord{};
        if (int slot = FirstFreeSlot(m); slot >= 0) {
            m.users[slot] = record;
            model = m;
        }
    }
    RunChange(
        model, [&] { return addUserToCustomerSpace(kSymbol, &guc, &record); }, kFpRefused,
        kFpRecordWriteFailed, 0);
}

void Rename() {
    NextFaults();
    const FpUserRecord record = NextRecord(PickId());
    if (!loaded) {
        UserContext none;
        FUZZ_CHECK(updateUserInCustomerSpace(kSymbol, &none, &record) == kFpRefused);
        return;
    }
    std::optional<customdata> model;
    if (int slot = FirstSlotOf(image, record.id); slot >= 0) {
        customdata m = image;
        m.users[slot] = record;
        model = m;
    }
    RunChange(
        model, [&] { return updateUserInCustomerSpace(kSymbol, &guc, &record); }, kFpRefused,
        kFpAreaWriteFailed, 0);
}

void Delete() {
    NextFaults();
    const int8_t id = PickId();
    if (!loaded) {
        UserContext none;
        FUZZ_CHECK(delUserToCustomerSpace(kSymbol, &none, id) == 0);
        return;
    }
    std::optional<customdata> model;
    if (int slot = FirstSlotOf(image, id); slot >= 0) {
        customdata m = image;
        m.users[slot] = FpUserRecord{};
        model = m;
    }
    RunChange(
        model, [&] { return int32_t(delUserToCustomerSpace(kSymbol, &guc, id)); }, 0, 0, 1);
}

void Clear() {
    NextFaults();
    if (!loaded) {
        UserContext none;
        FUZZ_CHECK(clearUsersInCustomerSpace(kSymbol, &none) == kFpRefused);
        return;
    }
    customdata m = image;
    std::memset(m.users, 0, sizeof m.users);
    RunChange(
        m, [&] { return clearUsersInCustomerSpace(kSymbol, &guc); }, kFpRefused, kFpAreaWriteFailed,
        0);
}

// --- Operations that load their own image: the drive manager's and the user operations ------

// The hint last written and the area's hint field right after, while they may be read back.
std::string storedHint;
uint8_t storedField[kRemarkBytes];
bool hintKnown = false;

bool IsUtf8(const std::string& text) {
    return platform::WideToUtf8(platform::Utf8ToWide(text)) == text;
}

void WriteHint() {
    NextFaults();
    const std::string hint(input->Piece());
    const std::string password(input->Piece());
    const customdata before = drive.area;
    int writesUsed = 0;
    const std::optional<customdata> base = AfterLoad(before, &writesUsed);
    const bool written = base && ChangeWriteSucceeds(writesUsed);

    const int res = manager->WritePasswordHint(hint, password, 0);
    loaded = false; // the drive changed under the context
    hintKnown = false;
    FUZZ_CHECK(res == (written ? 1 : 0));
    if (!written) {
        FUZZ_CHECK(drive.area == (base ? *base : before));
        return;
    }
    FUZZ_CHECK(AddsUp(drive.area));
    FUZZ_CHECK(std::memcmp(drive.area.users, base->users, sizeof base->users) == 0);
    FUZZ_CHECK(drive.area.remarkFlag == 1);
    // The area can be read while the drive is locked: nothing of the password is kept.
    for (uint8_t b : drive.area.passwordCopy)
        FUZZ_CHECK(b == 0);
    // The stored hint is the text's beginning, in whole characters.
    size_t units = 0;
    while (units < kHintUnits && (drive.area.remark[2 * units] | drive.area.remark[2 * units + 1]))
        ++units;
    const std::string stored =
        platform::WideToUtf8(platform::Utf16LeToWide(drive.area.remark, 2 * units));
    if (IsUtf8(hint))
        FUZZ_CHECK(hint.compare(0, stored.size(), stored) == 0);
    storedHint = hint;
    std::memcpy(storedField, drive.area.remark, kRemarkBytes);
    hintKnown = true;
}

void ReadHint() {
    NextFaults();
    const customdata before = drive.area;
    int writesUsed = 0;
    const std::optional<customdata> base = AfterLoad(before, &writesUsed);
    const std::string text = manager->ReadPasswordHint(0);
    FUZZ_CHECK(drive.area == (base ? *base : before));
    if (drive.goodWrites)
        loaded = false;
    FUZZ_CHECK(text.size() <= 64 && IsUtf8(text));
    if (!base || base->remarkFlag == 0) {
        FUZZ_CHECK(text.empty());
        return;
    }
    if (hintKnown && std::memcmp(base->remark, storedField, kRemarkBytes) == 0 &&
        IsUtf8(storedHint)) {
        // What was stored reads back, cut to whole characters where it did not fit.
        FUZZ_CHECK(storedHint.compare(0, text.size(), text) == 0);
        const std::wstring wide = platform::Utf8ToWide(storedHint);
        if (platform::Utf16Length(wide) <= kHintUnits && storedHint.size() <= 64 &&
            wide.find(L'\0') == std::wstring::npos)
            FUZZ_CHECK(text == storedHint);
    }
}

void List() {
    NextFaults();
    const customdata before = drive.area;
    int writesUsed = 0;
    const std::optional<customdata> base = AfterLoad(before, &writesUsed);
    auto entries = manager->ListFingerprints(0);
    FUZZ_CHECK(drive.area == (base ? *base : before));
    if (drive.goodWrites)
        loaded = false;
    if (!base) {
        FUZZ_CHECK(entries.empty());
        return;
    }
    size_t n = 0;
    for (const auto& slot : base->users) {
        if (slot.id <= 0)
            continue;
        if (n == size_t(kMaxListedUsers))
            break;
        FUZZ_CHECK(n < entries.size() && entries[n]->id == slot.id &&
                   entries[n]->reserved == slot.reserved);
        const char* name = entries[n]->name;
        const size_t length = strnlen(name, sizeof entries[n]->name);
        FUZZ_CHECK(length < sizeof entries[n]->name && IsUtf8(std::string(name, length)));
        ++n;
    }
    FUZZ_CHECK(entries.size() == n);
}

// deleteUser and eraseAllUsers: the engine's template first, then the record.
void DeleteWithTemplate() {
    NextFaults();
    const FpUserRecord record = NextRecord(PickId());
    const customdata before = drive.area;
    int writesUsed = 0;
    const std::optional<customdata> base = AfterLoad(before, &writesUsed);
    const int32_t res = deleteUser(kSymbol, record);
    loaded = false;
    if (!base) {
        FUZZ_CHECK(res == kFpAreaUnreadable && drive.commands == 0 && drive.area == before);
        return;
    }
    const int slot = FirstSlotOf(*base, record.id);
    if (slot < 0) {
        FUZZ_CHECK(res == kFpRefused && drive.commands == 0 && drive.area == *base);
        return;
    }
    FUZZ_CHECK(drive.commands == 1);
    if (drive.engineFate == kRefuses || drive.engineFate == kUnreachable) {
        FUZZ_CHECK(res != 0 && drive.area == *base);
        return;
    }
    if (!ChangeWriteSucceeds(writesUsed)) {
        FUZZ_CHECK(res == kFpTableNotUpdated && drive.area == *base);
        return;
    }
    customdata expected = *base;
    expected.users[slot] = FpUserRecord{};
    expected.checksum = drive.area.checksum;
    FUZZ_CHECK(res == 0);
    CheckDrive(expected, *base);
}

void EraseAll() {
    NextFaults();
    const customdata before = drive.area;
    const int32_t res = eraseAllUsers(kSymbol);
    loaded = false;
    FUZZ_CHECK(drive.commands == 1);
    if (drive.engineFate == kRefuses || drive.engineFate == kUnreachable) {
        FUZZ_CHECK(res == kFpEngineRefused && drive.area == before && drive.writes == 0);
        return;
    }
    int writesUsed = 0;
    const std::optional<customdata> base = AfterLoad(before, &writesUsed);
    if (!base) {
        FUZZ_CHECK(res == kFpAreaUnreadable && drive.area == before);
        return;
    }
    if (!ChangeWriteSucceeds(writesUsed)) {
        FUZZ_CHECK(res == kFpAreaWriteFailed && drive.area == *base);
        return;
    }
    customdata expected = *base;
    std::memset(expected.users, 0, sizeof expected.users);
    expected.checksum = drive.area.checksum;
    FUZZ_CHECK(res == 0);
    CheckDrive(expected, *base);
}

// The area's first contents: zeros, the input's bytes as they are, or with their checksum made
// right (so that the table is read rather than reset).
void FirstArea() {
    const uint8_t mode = input->Byte() % 3;
    drive.area = customdata{};
    if (mode == 0)
        return;
    input->Fill(&drive.area, kCustomDataBytes);
    if (mode == 2) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&drive.area);
        unsigned sum = 0;
        for (size_t i = 0; i < kChecksummedBytes; ++i)
            sum += bytes[i];
        drive.area.checksum = uint8_t(sum);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Without a bridge library: the hooks below play the drive.
    manager = new DiskManager(nullptr, "kelmora-fuzz-no-bridge-library");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    input = &in;
    InstallFingerprintHooks(Send, Receive, Write, Read, DiscardTrace);
    FirstArea();
    loaded = false;
    hintKnown = false;
    for (int steps = 0; !in.Empty() && steps < 48; ++steps) {
        switch (in.Byte() % 10) {
        case 0:
            Load();
            break;
        case 1:
            Add();
            break;
        case 2:
            Rename();
            break;
        case 3:
            Delete();
            break;
        case 4:
            Clear();
            break;
        case 5:
            WriteHint();
            break;
        case 6:
            ReadHint();
            break;
        case 7:
            List();
            break;
        case 8:
            DeleteWithTemplate();
            break;
        case 9:
            EraseAll();
            break;
        }
        CheckContext();
    }
    input = nullptr;
    return 0;
}
