/*
 * Binds the bridge library, installs the process-wide fingerprint hooks, keeps the symbol table
 * the library refills, lists drives and decodes security status. Library calls work on copies
 * taken by SymbolOf under tableMutex, so a refill during a call cannot change the symbol in use.
 * RunDetached counts workers, and the destructor waits on that count before it removes the hooks
 * and lets the library go.
 */
#include "device/DiskManager.h"

#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/SystemDialogs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The fingerprint module's trace lines go nowhere in the product.
void DiscardTrace(const char*) {}

// How long the destructor waits for running workers before it leaves the library loaded.
constexpr auto kWorkerDrainTime = std::chrono::seconds(10);

} // namespace

void RunFlag::store(uint8_t value) {
    // For example, word 5 (count 2, set) becomes 6 (count 3, clear) on store(0), and store(1) then
    // makes it 7. A failed compare_exchange_weak reloads word, so the new value is worked out
    // again from the latest word.
    uint64_t word = word_.load();
    // A stop bumps the count as it clears the flag, in one step with respect to the other writers.
    while (!word_.compare_exchange_weak(word, value ? (word | 1) : ((word >> 1) + 1) << 1)) {
    }
}

bool RunFlag::SetUnlessStoppedSince(uint64_t stops) {
    uint64_t word = word_.load();
    do {
        // Checked inside the loop because a failed exchange reloads word. With stops 3, word 6
        // becomes 7, but a stop that raised it to 8 returns false.
        if ((word >> 1) != stops)
            return false;
    } while (!word_.compare_exchange_weak(word, word | 1));
    return true;
}

void RunFlag::EndRun(uint64_t stops) {
    uint64_t word = word_.load();
    do {
        // A stop since the run began has already cleared the flag, and a newer run may have set it
        // again; leaving the word alone keeps that run going.
        if ((word >> 1) != stops)
            return;
    } while (!word_.compare_exchange_weak(word, word & ~uint64_t(1)));
}

DiskManager::DiskManager(platform::WindowHandle window) {
    Construct(window, kBridgeLibraryName);
}

DiskManager::DiskManager(platform::WindowHandle window, const std::string& libraryName) {
    Construct(window, libraryName);
}

void DiskManager::Construct(platform::WindowHandle window, const std::string& libraryName) {
    // A failed binding leaves library null, so IsBound is false and each operation returns its
    // failure value early.
    if (!BindBridgeApi(libraryName, library, api))
        bindError = kBindFailedText;
    if (library && api.GetSDKVer) {
        char version[kSdkVersionSize] = {};
        api.GetSDKVer(version);
    }
    notifyWindow = window;
    closeFormatOffer = platform::CloseSystemFormatDialog;

    sendHook = api.AP_SendFingerprint;
    receiveHook = api.AP_ReceiveFingerprint;
    writeHook = api.AP_WriteCustomData_New;
    readHook = api.AP_ReadCustomData_New;
    traceSink = DiscardTrace;
    // The members keep the installed entries, so the destructor can tell whether the process-wide
    // hooks still point into this library.
    InstallFingerprintHooks(sendHook, receiveHook, writeHook, readHook, traceSink);
}

DiskManager::~DiskManager() {
    // stopping ends the erase worker's wait for the drive; clearing workerRun counts as a stop for
    // the fingerprint workers.
    stopping = true;
    workerRun = 0;
    bool drained;
    {
        std::unique_lock lock(workersMutex);
        drained = workersDone.wait_for(lock, kWorkerDrainTime, [&] { return runningWorkers == 0; });
    }
    // The process-wide hooks must not outlive the library they point into.
    if (::sendHook == api.AP_SendFingerprint && ::readHook == api.AP_ReadCustomData_New)
        InstallFingerprintHooks(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (auto& entry : fingerprintList)
        entry.reset();
    delete[] enrollPayload;
    enrollPayload = nullptr;
    // A worker still inside the library keeps it: unloading under it would crash the process.
    if (!drained)
        (void)library.release();
}

void DiskManager::RunDetached(std::function<void()> work) {
    {
        std::lock_guard lock(workersMutex);
        // Counted before the thread exists, so the destructor never sees zero while a started
        // worker has yet to run.
        ++runningWorkers;
    }
    std::thread worker([this, work = std::move(work)] {
        work();
        std::lock_guard lock(workersMutex);
        --runningWorkers;
        workersDone.notify_all();
    });
    lastThread = worker.get_id();
    worker.detach();
}

SymbolBuffer DiskManager::SymbolOf(int driveIndex) const {
    SymbolBuffer out{};
    if (driveIndex < 0 || driveIndex >= kSymbolSlots)
        return out;
    std::lock_guard lock(tableMutex);
    std::memcpy(out.data(), symbols[driveIndex], kSymbolSize - 1);
    return out;
}

int DiskManager::RefillTable() {
    std::lock_guard lock(tableMutex);
    // The count may exceed kSymbolSlots; every reader clamps it with std::min against the table
    // size.
    int count = api.GetUsbIdList(&symbols[0][0], kSymbolSlots);
    driveCount = count;
    for (auto& slot : symbols)
        slot[kSymbolSize - 1] = '\0'; // whatever the library wrote, every slot stays a text
    return count;
}

bool DiskManager::IsListed(const SymbolBuffer& symbol) const {
    return SlotOf(symbol) >= 0;
}

int DiskManager::SlotOf(const SymbolBuffer& symbol) const {
    // An all-zero symbol, as SymbolOf gives for a bad index, is rejected before any slot is
    // compared.
    if (symbol[0] == '\0')
        return -1;
    std::lock_guard lock(tableMutex);
    for (int i = 0; i < std::min<int>(driveCount, kSymbolSlots); ++i)
        if (std::strncmp(symbols[i], symbol.data(), kSymbolSize) == 0)
            return i;
    return -1;
}

SymbolBuffer DiskManager::ErasedDrive() const {
    std::lock_guard lock(fieldsMutex);
    return erasedDrive;
}

int DiskManager::ListDrives(std::vector<std::unique_ptr<DriveEntry>>& list) {
    list.clear();
    if (!IsBound())
        return 0;
    int count = RefillTable();
    if (count == 0)
        return 0;
    int listed = std::min(count, kSymbolSlots);
    for (int i = 0; i < listed; ++i) {
        SymbolBuffer symbol = SymbolOf(i);

        char letters[kLettersSize] = {};
        // Each library call gets its own copy, so whatever the library writes into the buffer
        // leaves symbol intact for later calls and the entry.
        SymbolBuffer call = symbol;
        bool haveLetters = api.JMGetDiskLetterEx(call.data(), letters) == 1;
        letters[kLettersSize - 1] = '\0';

        char description[90] = {}; // at most 89 characters
        std::snprintf(description, sizeof description, "%s\t << %s >>\n", symbol.data(),
                      haveLetters ? letters : "");

        char vendor[64] = {}, product[64] = {}, revision[64] = {}, serial[42] = {};
        call = symbol;
        api.AP_GetProductInfo(call.data(), vendor, product, revision, serial);
        product[sizeof product - 1] = '\0';
        if (std::strcmp(product, kProductName) != 0)
            continue;

        auto entry = std::make_unique<DriveEntry>();
        entry->index = i;
        entry->description = description;
        entry->letters = haveLetters ? letters : "";
        size_t length = std::strlen(symbol.data());
        entry->hasShortTail = length >= 2 && symbol[length - 2] == '\\';
        std::memcpy(entry->driveSymbol, symbol.data(), kSymbolSize);
        list.push_back(std::move(entry));
    }
    return 1;
}

int DiskManager::QuerySecurityStatus(int driveIndex) {
    if (!IsBound())
        return kSecurityQueryFailed;
    SymbolBuffer symbol = SymbolOf(driveIndex);
    unsigned char status[32] = {};
    if (api.AP_GetSecurityStatus(symbol.data(), 3, status) != 1)
        return kSecurityQueryFailed;
    // Byte 2 zero means no password, whatever byte 1 holds. With byte 2 at 0xFF, byte 1 picks
    // unlocked (0xAA) or locked (0x55); any other pair is unrecognised.
    if (status[2] == 0x00)
        return kSecurityNoPassword;
    if (status[2] == 0xFF && status[1] == 0xAA)
        return kSecurityUnlocked;
    if (status[2] == 0xFF && status[1] == 0x55)
        return kSecurityLocked;
    return kSecurityUnknown;
}
