// The simulated drives' volumes as the platform layer sees them, and their arrivals and
// removals as device-change messages.
#include "StandIn.h"

#include "platform/DeviceWatch.h"
#include "platform/Volumes.h"

namespace bridge_test {
namespace {

// The volume checks run only where the simulation supplies the drive letters.
class VolumesAndEvents : public StandIn {
protected:
    void SetUp() override {
        StandIn::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "on Windows drive letters are the system's own, not the simulation's";
#endif
    }
};

TEST_F(VolumesAndEvents, OpenDriveShowsItsDataVolumeAndLockedOneItsDisc) {
    // The open drive gets letter E and the locked one F.
    Attach();
    Attach("secret");
    SetVolume(1, {.used = 480000000000ull});

    // A letter maps to the volume folder of its drive inside the simulation folder.
    EXPECT_EQ(platform::VolumeRoot("E"), simDir / "drive-1" / "volume");
    EXPECT_EQ(platform::DriveType("E:\\"), platform::kDriveFixed);
    platform::DiskSpace space;
    ASSERT_TRUE(platform::QueryDiskSpace("E:", space));
    // Free space is the total minus the used bytes: 500107862016 - 480000000000 = 20107862016.
    EXPECT_EQ(space.totalBytes, 500107862016ull);
    EXPECT_EQ(space.freeBytes, 500107862016ull - 480000000000ull);

    // A locked drive shows only its disc, as a CD-ROM.
    EXPECT_EQ(platform::DriveType("F:\\"), platform::kDriveCdrom) << "a locked drive";
    char letters[26] = {};
    Symbol locked = SymbolOfSlot(1);
    ASSERT_EQ(Entry<JMGetDiskLetterExFn>("JMGetDiskLetterEx")(locked.text, letters), 1);
    EXPECT_STREQ(letters, "F");

    unsigned char password[32] = "secret";
    ASSERT_EQ(Entry<AP_LoginFn>("AP_Login")(locked.text, password, 1), 1);
    // Unlocking replaces the disc with the data volume after a delay, so the test polls.
    EXPECT_TRUE(testing_env::WaitUntil([] {
        return platform::DriveType("F:\\") == platform::kDriveFixed;
    })) << "unlocked: the data volume";
}

// What the home page meets when the volume misbehaves.
TEST_F(VolumesAndEvents, ReadOnlyVolumeAndUnreadableDiskSpace) {
    Attach();
    // Only the fields named change. Giving spaceQueryFails alone leaves readOnly set, as the next
    // step shows.
    SetVolume(1, {.readOnly = true, .spaceQueryFails = true});
    platform::DiskSpace space;
    EXPECT_FALSE(platform::QueryDiskSpace("E:", space));
    EXPECT_TRUE(platform::IsReadOnlyVolume("E:\\"));
    EXPECT_EQ(platform::DriveType("E:\\"), platform::kDriveFixed) << "still there";

    SetVolume(1, {.spaceQueryFails = false});
    EXPECT_TRUE(platform::QueryDiskSpace("E:", space));
    EXPECT_TRUE(platform::IsReadOnlyVolume("E:\\")) << "what is not given stays";
    SetVolume(1, {.readOnly = false});
    EXPECT_FALSE(platform::IsReadOnlyVolume("E:\\"));
    EXPECT_FALSE(platform::IsReadOnlyVolume("Q:\\")) << "no volume";
}

// The volume of a drive on its way back appears when its time has come, for the system alone:
// no process needs to call the library then.
TEST_F(VolumesAndEvents, ReturningVolumeAppearsWithoutALibraryCall) {
    Attach();
    Attach();
    Symbol first = SymbolOfSlot(0), second = SymbolOfSlot(1);
    // The delay in force at each reset decides that drive's return: a minute for the first, 20 ms
    // for the second.
    SetReturnDelayMs(60000);
    Entry<JMChipRstExFn>("JMChipRstEx")(first.text);
    SetReturnDelayMs(20);
    Entry<JMChipRstExFn>("JMChipRstEx")(second.text);
    // A drive that is away has no root directory.
    EXPECT_EQ(platform::DriveType("E:\\"), platform::kDriveNoRootDir) << "away for a minute";
    EXPECT_TRUE(testing_env::WaitUntil(
        [] { return platform::DriveType("F:\\") == platform::kDriveFixed; }));
    EXPECT_EQ(platform::DriveType("E:\\"), platform::kDriveNoRootDir);
    // Only the second drive is back, so the library lists one.
    EXPECT_EQ(Count(), 1) << "the library agrees";
}

TEST_F(VolumesAndEvents, DriveChangesArriveAsDeviceChangeMessages) {
    // A made-up handle, only compared against the messages the sink records.
    auto window = reinterpret_cast<platform::WindowHandle>(0x42);
    // Every recorded message must be a device change to that window. Each becomes "+" for an
    // arrival and "-" for anything else.
    auto events = [&] {
        std::string out;
        for (const auto& m : sink->Messages()) {
            EXPECT_EQ(m.message, platform::kDeviceChangeMessage);
            EXPECT_EQ(m.window, window);
            out += m.wParam == platform::kDeviceArrival ? "+" : "-";
        }
        return out;
    };
    // Waits up to 5 seconds for as many messages as the expected string has characters, then
    // compares the whole sequence.
    auto waitFor = [&](const std::string& expected) {
        sink->WaitFor([&](const auto& all) { return all.size() >= expected.size(); },
                      std::chrono::seconds(5));
        EXPECT_EQ(events(), expected);
    };
    SetReturnDelayMs(20); // each drive change leaves a gap the watcher may see
    {
        // The watcher lives only in this block.
        auto watcher = platform::WatchVolumesForWindow(window);
        int id = Attach();
        waitFor("+");
        Symbol s = SymbolOfSlot(0);
        // A reset leaves and comes back, adding "-+".
        Entry<JMChipRstExFn>("JMChipRstEx")(s.text); // leaves and returns
        waitFor("+-+");
        unsigned char password[32] = "pw";
        ASSERT_EQ(Entry<AP_SetPwdFn>("AP_SetPwd")(s.text, password), 1);
        // With a password set, the reset brings the drive back locked, so the arrival is its disc.
        Entry<JMChipRstExFn>("JMChipRstEx")(s.text); // returns locked: its disc
        waitFor("+-+-+");
        // Logging in swaps the disc for the data volume: one more removal and arrival.
        ASSERT_EQ(Entry<AP_LoginFn>("AP_Login")(s.text, password, 1), 1);
        waitFor("+-+-+-+");
        // Ejecting takes the drive off the bus, and Plug then brings it back.
        ASSERT_GT(Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(s.text), 0);
        waitFor("+-+-+-+-");
        Plug(id);
        waitFor("+-+-+-+-+");
        Detach(id);
        waitFor("+-+-+-+-+-");
    }
}

} // namespace
} // namespace bridge_test
