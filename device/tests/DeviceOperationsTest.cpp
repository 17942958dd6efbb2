/*
 * Exercises the disk manager's password, unlock, chip reset, safe removal, erase-and-format and
 * format-dialog operations against simulated drives from the ManagerTest fixture. A Spy puts
 * wrappers over three library entry points in the manager's api table: each wrapper records the
 * password buffer or the chip reset, then forwards the call to the saved function. Each test
 * attaches drives, takes the manager, installs the spy if it needs it, and calls List so that slot
 * indexes exist before any operation runs. Results of asynchronous starts are judged by the
 * messages the recording sink receives and by the virtual clock that the workers advance.
 */
#include "ManagerTest.h"

#include <cstring>
#include <fstream>
#include <mutex>

namespace device_test {

using standin_testing::kReplyWindow;
using standin_testing::ManagerTest;

namespace {

// Spies between the manager and the real library: they record what crossed and forward it.
struct Spy {
    // Guards the recorded fields, because the wrappers can run on a worker thread while the test
    // thread reads them.
    std::mutex mutex;
    // One copy per password call, taken at call time: 32 bytes for a set and 64 for a change.
    std::vector<std::vector<uint8_t>> buffers;
    int resets = 0;
    const DiskManager* manager = nullptr; // whose formatBusy each reset notes
    // Stays -1 until the first reset, so a reset that saw formatBusy at zero can be told apart
    // from no reset at all.
    int busyAtReset = -1;
    // These are the library functions saved by DeviceOperations::Spy, and the wrappers forward to
    // them, so they must be set before any wrapper runs.
    AP_SetPwdFn setPwd = nullptr;
    AP_ChangePwdFn changePwd = nullptr;
    JMChipRstExFn reset = nullptr;
};
Spy spy;

int SpySetPwd(char* symbol, unsigned char* password) {
    {
        std::lock_guard lock(spy.mutex);
        // Copies the whole 32-byte buffer, including the zero fill after the text, so that tests
        // can compare it byte for byte.
        spy.buffers.emplace_back(password, password + 32);
    }
    return spy.setPwd(symbol, password);
}
int SpyChangePwd(char* symbol, unsigned char* block) {
    {
        std::lock_guard lock(spy.mutex);
        // The block holds the old password's 32-byte buffer followed by the new one's, as the
        // verify check in the first test reads it.
        spy.buffers.emplace_back(block, block + 64);
    }
    return spy.changePwd(symbol, block);
}
int SpyReset(char* symbol) {
    {
        std::lock_guard lock(spy.mutex);
        ++spy.resets;
        // Samples formatBusy at the moment of the reset to show that the worker marks itself busy
        // before resetting the chip.
        if (spy.manager)
            spy.busyAtReset = spy.manager->formatBusy;
    }
    // The lock is released before forwarding, so a slow library call does not block the test
    // thread while it reads the counters.
    return spy.reset(symbol);
}

class DeviceOperations : public ManagerTest {
protected:
    // Clears all recorded state and swaps the wrappers into dm.api. Call it once per manager,
    // after Manager() and before the operations to be seen. A second call would save the wrappers
    // themselves as the originals.
    void Spy(DiskManager& dm) {
        spy.buffers.clear();
        spy.resets = 0;
        spy.manager = &dm;
        spy.busyAtReset = -1;
        spy.setPwd = dm.api.AP_SetPwd;
        spy.changePwd = dm.api.AP_ChangePwd;
        spy.reset = dm.api.JMChipRstEx;
        dm.api.AP_SetPwd = SpySetPwd;
        dm.api.AP_ChangePwd = SpyChangePwd;
        dm.api.JMChipRstEx = SpyReset;
    }
};

TEST_F(DeviceOperations, PasswordsReachTheDriveZeroFilled) {
    Attach();
    DiskManager& dm = Manager();
    Spy(dm);
    List();

    // Returns 1 on success. The buffer then holds the 12 characters followed by zeros up to 32
    // bytes.
    ASSERT_EQ(dm.SetPassword("abcdefghijkl", 0), 1);
    ASSERT_EQ(spy.buffers.size(), 1u);
    std::vector<uint8_t> expected(32, 0);
    std::memcpy(expected.data(), "abcdefghijkl", 12);
    EXPECT_EQ(spy.buffers[0], expected) << "12 bytes followed by 20 zero bytes";
    // Once a password is set, SetPassword returns 0 rather than replacing it.
    EXPECT_EQ(dm.SetPassword("another", 0), 0) << "a second password is refused";

    // Verifying is a change to the same password: both halves equal.
    EXPECT_EQ(dm.ChangePassword("abcdefghijkl", "abcdefghijkl", 0), 1);
    const auto& block = spy.buffers.back();
    ASSERT_EQ(block.size(), 64u);
    // For a verify, the two 32-byte halves of the change block are equal.
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 32, block.begin() + 32));
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 32), expected);
    EXPECT_EQ(dm.ChangePassword("wrong", "wrong", 0), 0);

    // After a real change, the new password verifies and the old one no longer does.
    EXPECT_EQ(dm.ChangePassword("abcdefghijkl", "newpass", 0), 1);
    EXPECT_EQ(dm.ChangePassword("newpass", "newpass", 0), 1);
    EXPECT_EQ(dm.ChangePassword("abcdefghijkl", "abcdefghijkl", 0), 0);

    // A password that would not fit its buffer is refused, not cut to another password.
    size_t calls = spy.buffers.size();
    // The 32-character password is refused before any library call, while the 12-character one
    // above was accepted.
    EXPECT_EQ(dm.ChangePassword("newpass", std::string(32, 'x'), 0), 0);
    EXPECT_EQ(spy.buffers.size(), calls) << "the library was not asked";
}

TEST_F(DeviceOperations, PasswordIsNotStoredInPlainText) {
    Attach();
    DiskManager& dm = Manager();
    List();
    ASSERT_EQ(dm.SetPassword("Sup3rSecretPw", 0), 1);
    // Reads every regular file the simulation wrote and checks that none contains the password as
    // plain bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(simDir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content.find("Sup3rSecretPw"), std::string::npos) << entry.path();
    }
}

TEST_F(DeviceOperations, UnlockAnswersWithTheTagAndWipesThePassword) {
    Attach("right");
    DiskManager& dm = Manager();
    List();
    // The cases run in order against one drive, so it stays locked until the last case. Each tag
    // must come back as wParam, so the window can match a reply to its attempt.
    const struct {
        const char* password;
        int tag;
        uint32_t expected;
    } cases[] = {
        {"wrong", 0, UM_UNLOCK_FAILED},
        {"wrong", 1, UM_UNLOCK_FAILED},
        {"right", 1, UM_UNLOCK_DONE},
    };
    for (const auto& c : cases) {
        // A fresh sink for each case makes WaitForMessage find this attempt's reply and not an
        // earlier one.
        sink = std::make_shared<testing_env::RecordingMessageSink>();
        platform::SetMessageSink(sink);
        dm.StartUnlock(kReplyWindow, c.password, 0, c.tag);
        testing_env::RecordedMessage m{};
        ASSERT_EQ(WaitForEither(UM_UNLOCK_DONE, UM_UNLOCK_FAILED), c.expected) << c.password;
        ASSERT_TRUE(sink->WaitForMessage(c.expected, &m));
        EXPECT_EQ(m.window, kReplyWindow);
        EXPECT_EQ(m.wParam, platform::WParam(c.tag));
        EXPECT_EQ(m.lParam, 0);
        EXPECT_FALSE(m.sent) << "unlock results are posted";
        EXPECT_EQ(dm.unlockTag, c.tag);
        // unlockPassword is the manager's 32-byte copy of the typed password, and it must be all
        // zeros once the reply is out.
        EXPECT_EQ(std::vector<uint8_t>(dm.unlockPassword, dm.unlockPassword + 32),
                  std::vector<uint8_t>(32, 0))
            << "the password does not linger";
    }
    // Only the last case unlocks, so the drive returns once. Status 2 afterwards matches the value
    // SetPassword leads to elsewhere.
    ASSERT_TRUE(WaitForReturn(1)) << "the drive re-enumerates as it unlocks";
    EXPECT_EQ(dm.QuerySecurityStatus(0), 2);
    auto listed = List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front()->letters, "E") << "the data volume is back after the unlock";
}

TEST_F(DeviceOperations, ResetChipBringsADriveBackLocked) {
    Attach();
    DiskManager& dm = Manager();
    List();
    ASSERT_EQ(dm.SetPassword("pw", 0), 1);
    EXPECT_EQ(dm.QuerySecurityStatus(0), 2);
    // The reset makes the drive leave and return, so its status can only be read after
    // WaitForReturn.
    dm.ResetChip(0);
    ASSERT_TRUE(WaitForReturn(1));
    EXPECT_EQ(dm.QuerySecurityStatus(0), 3);
}

TEST_F(DeviceOperations, SafeRemovalStopsAtTheFirstRefusal) {
    DiskManager& dm = Manager();
    EXPECT_EQ(dm.SafeRemoveAll(), 0) << "no drive listed";

    Attach();
    Attach();
    List();
    // Drive 2 refuses to eject, so drive 1 is ejected first, the call stops at drive 2 and returns
    // 0.
    Fault(2, "eject-fail");
    EXPECT_EQ(dm.SafeRemoveAll(), 0);
    EXPECT_EQ(Drive(1).bus, sim::Bus::Ejected);
    EXPECT_EQ(Drive(2).bus, sim::Bus::On);

    std::string error;
    // Plugs drive 1 back in, then refreshes the slots with List before the retry, which ejects
    // both drives and returns nonzero.
    ASSERT_TRUE(sim::Plug(1, &error)) << error;
    ASSERT_TRUE(WaitForReturn(1));
    List();
    EXPECT_NE(dm.SafeRemoveAll(), 0);
    EXPECT_EQ(Drive(1).bus, sim::Bus::Ejected);
    EXPECT_EQ(Drive(2).bus, sim::Bus::Ejected);
    EXPECT_TRUE(List().empty()) << "ejected drives stay gone";
}

TEST_F(DeviceOperations, EraseAndFormatReturnsADriveToItsFactoryState) {
    Attach("forgotten");
    std::string error;
    // A nonzero used count lets the test see that the format emptied the volume.
    ASSERT_TRUE(sim::SetVolume(1, {.used = 1000000}, &error));
    DiskManager& dm = Manager();
    Spy(dm);
    List();
    ASSERT_EQ(dm.QuerySecurityStatus(0), 3);
    sink->sendResult = 0;

    dm.StartEraseAndFormat(kReplyWindow, 0);
    ASSERT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_DONE);
    // A value of 1 shows that formatBusy was already set when the worker reset the chip.
    EXPECT_EQ(spy.busyAtReset, 1) << "busy while the worker resets the drive";
    auto done = Recorded(UM_ERASE_DONE).front();
    EXPECT_TRUE(done.sent) << "the worker waits until the window handled it";
    EXPECT_EQ(done.window, kReplyWindow);
    EXPECT_EQ(dm.formatBusy, 0);
    EXPECT_EQ(spy.resets, 1);

    // Factory state means no password, exFAT, the default label, nothing used, and status 1.
    sim::Drive d = Drive(1);
    EXPECT_FALSE(d.HasPassword());
    EXPECT_EQ(d.fileSystem, "exFAT");
    EXPECT_EQ(d.label, "ZEMO QX100");
    EXPECT_EQ(d.used, 0u);
    EXPECT_EQ(dm.QuerySecurityStatus(0), 1);
}

TEST_F(DeviceOperations, EraseAndFormatFailuresClearBusyAndPost2029) {
    // Each fault makes one step fail. The reset count shows how far the worker got, and only
    // erase-fail stops before the chip reset.
    const struct {
        const char* fault;
        int resets;
    } cases[] = {
        {"erase-fail", 0}, // refused erase: no chip reset at all
        {"partition-fail", 1},
        {"format-fail", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string error;
        // ClearAll here and manager.reset() at the end of the loop give each case a fresh drive
        // and a fresh manager.
        ASSERT_TRUE(sim::ClearAll(&error));
        Attach("pw");
        Fault(1, c.fault);
        sink = std::make_shared<testing_env::RecordingMessageSink>();
        platform::SetMessageSink(sink);
        DiskManager& dm = Manager();
        Spy(dm);
        List();
        dm.StartEraseAndFormat(kReplyWindow, 0);
        ASSERT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_FAILED);
        EXPECT_EQ(Recorded(UM_ERASE_FAILED).size(), 1u);
        EXPECT_TRUE(Recorded(UM_ERASE_DONE).empty());
        auto failed = Recorded(UM_ERASE_FAILED).front();
        // Unlike UM_ERASE_DONE, a failure is posted and not sent.
        EXPECT_FALSE(failed.sent);
        EXPECT_EQ(failed.window, kReplyWindow);
        EXPECT_EQ(spy.resets, c.resets);
        EXPECT_EQ(dm.formatBusy, 0);
        manager.reset();
    }
}

TEST_F(DeviceOperations, EraseAndFormatWaitsForADriveThatDoesNotComeBack) {
    Attach("pw");
    Fault(1, "no-return");
    DiskManager& dm = Manager();
    List();
    dm.StartEraseAndFormat(kReplyWindow, 0);
    // Several polls of a second each pass without an answer.
    ASSERT_TRUE(WaitUntil([&] { return virtualClock->NowMs() >= 5000; }));
    EXPECT_TRUE(sink->Messages().empty());
    EXPECT_EQ(dm.formatBusy, 1);

    std::string error;
    ASSERT_TRUE(sim::Plug(1, &error)) << error;
    ASSERT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_DONE);
    EXPECT_EQ(dm.formatBusy, 0);
}

// The worker formats the drive it reset and no other: while it waits for that drive, another
// attached drive must not be taken for it.
TEST_F(DeviceOperations, EraseAndFormatNeverFormatsAnotherDrive) {
    Attach("forgotten");
    Attach();
    // Drive 2 gets a file and a used count, so any format of the wrong drive would show.
    const auto kept = sim::VolumeRoot(simDir, 2) / "kept.txt";
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept) << "holiday photos";
    std::string error;
    ASSERT_TRUE(sim::SetVolume(2, {.used = 123456789}, &error)) << error;
    // Drive 1 never returns, so the worker has to give up after kEraseReturnLimitMs and must not
    // take drive 2 instead.
    Fault(1, "no-return");
    DiskManager& dm = Manager();
    List();

    dm.StartEraseAndFormat(kReplyWindow, 0);
    EXPECT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_FAILED);
    EXPECT_GE(virtualClock->NowMs(), kEraseReturnLimitMs) << "the drive had its time to come back";
    EXPECT_EQ(dm.formatBusy, 0);
    EXPECT_EQ(testing_env::ReadFile(kept), "holiday photos");
    EXPECT_EQ(Drive(2).used, 123456789u);
}

TEST_F(DeviceOperations, EraseAndFormatFindsItsDriveInAnotherSlot) {
    Attach();
    Attach("forgotten");
    Fault(2, "no-return");
    DiskManager& dm = Manager();
    ASSERT_EQ(List().size(), 2u);

    // Slot 1 is the second attached drive. Detaching drive 1 brings drive 2 back in the first
    // slot, so the worker must find its drive by identity, not by slot.
    dm.StartEraseAndFormat(kReplyWindow, 1);
    // A few polls without its drive (bounded: a worker that gave up no longer moves the clock).
    WaitUntil([&] { return virtualClock->NowMs() >= 3000 || !sink->Messages().empty(); });
    std::string error;
    ASSERT_TRUE(sim::Detach(1, &error)) << error;
    ASSERT_TRUE(sim::Plug(2, &error)) << error; // back, now in the first slot
    ASSERT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_DONE);
    EXPECT_FALSE(Drive(2).HasPassword());
    EXPECT_EQ(Drive(2).fileSystem, "exFAT");
}

// A password typed on the fingerprint page, or an erase started while a fingerprint worker
// runs, must not wait for that worker: it holds the worker lock until its run ends.
TEST_F(DeviceOperations, UnlockAndEraseStartWhileAFingerprintWorkerRuns) {
    Attach("right");
    DiskManager& dm = Manager();
    List();
    // The watcher keeps running while workerRun is 1. The test clears it at the end so the watcher
    // stops before the join.
    dm.workerRun = 1;
    dm.StartFingerprintWatch(0);
    ASSERT_TRUE(WaitUntil([&] {
        // If try_lock fails, the watcher holds workerMutex. A successful try is undone at once so
        // the watcher can still take the lock.
        if (!dm.workerMutex.try_lock())
            return true;
        dm.workerMutex.unlock();
        return false;
    })) << "the watcher never took the worker lock";

    // The starts run on a thread of their own, so that a start that blocks fails the test
    // instead of hanging it.
    std::thread window([&] {
        dm.StartUnlock(kReplyWindow, "right", 0, 1);
        sink->WaitForMessage(UM_UNLOCK_DONE);
        dm.StartEraseAndFormat(kReplyWindow, 0);
    });
    EXPECT_EQ(WaitForEither(UM_UNLOCK_DONE, UM_UNLOCK_FAILED), UM_UNLOCK_DONE);
    EXPECT_EQ(WaitForEither(UM_ERASE_DONE, UM_ERASE_FAILED), UM_ERASE_DONE);
    // A value still at 1 shows that neither start stopped the watcher by clearing the flag.
    EXPECT_EQ(dm.workerRun, 1) << "the watcher ran throughout";
    dm.workerRun = 0;
    window.join();
}

TEST_F(DeviceOperations, FormatDialogSearchIsBounded) {
    Attach();
    DiskManager& dm = Manager();
    List();
    std::atomic<int> looks{0};

    // Called once per look for the format offer. Returning true means the offer was closed and
    // ends the search.
    dm.closeFormatOffer = [&] {
        ++looks;
        return false;
    };
    uint64_t start = virtualClock->NowMs();
    EXPECT_TRUE(dm.FormatVolume(0)) << "success whether or not the dialog showed";
    // When the offer is never closed, the search makes 2001 looks 5 virtual ms apart, which is
    // 2001 × 5 = 10005 ms.
    EXPECT_EQ(looks, 2001);
    EXPECT_EQ(virtualClock->NowMs() - start, 2001u * 5) << "about ten seconds of looking";

    looks = 0;
    dm.closeFormatOffer = [&] { return ++looks == 3; };
    EXPECT_TRUE(dm.FormatVolume(0));
    EXPECT_EQ(looks, 3) << "the search ends once the dialog was closed";

    looks = 0;
    Fault(1, "format-fail");
    // A failed format returns false before any look is made.
    EXPECT_FALSE(dm.FormatVolume(0));
    EXPECT_EQ(looks, 0);
}

} // namespace
} // namespace device_test
