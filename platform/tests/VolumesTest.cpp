/*
 * Checks the drive-letter volume functions. DriveLetterOf is tested on every platform. On Windows
 * the tests look at the real C: drive. Elsewhere, the MountTable fixture points KELMORA_SIM_DIR at
 * a temporary folder and writes one <letter>.vol file of key=value lines per volume. The tests
 * then read those files back through the query functions, and follow rewrites and deletions
 * through a VolumeWatcher's callback.
 */
#include "platform/Volumes.h"
#include "TestEnvironment.h"
#include "platform/Clock.h"
#include "platform/DeviceWatch.h"
#include "platform/Environment.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <vector>

namespace {

// Only the first character counts, and it is upper-cased: "e:" gives 'E' and "GH" gives 'G'. An
// empty text, a digit, a colon or a non-ASCII first byte gives 0.
TEST(VolumesTest, DriveLetterOfTakesTheFirstCharacter) {
    const struct {
        const char* text;
        char letter;
    } cases[] = {{"E", 'E'}, {"e:", 'E'}, {"F:\\", 'F'}, {"GH", 'G'},
                 {"", 0},    {"1:", 0},   {":\\", 0},    {"\xC3\x84", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::DriveLetterOf(c.text), c.letter) << c.text;
}

#ifdef _WIN32

// Assumes the machine has a fixed C: drive. A first character that is no letter, as in "?:", makes
// QueryDiskSpace fail.
TEST(VolumesTest, SystemDriveIsAFixedVolumeWithSpace) {
    EXPECT_EQ(platform::DriveType("C:\\"), platform::kDriveFixed);
    platform::DiskSpace space;
    ASSERT_TRUE(platform::QueryDiskSpace("C:", space));
    EXPECT_GT(space.totalBytes, 0u);
    EXPECT_LE(space.freeBytes, space.totalBytes);
    EXPECT_TRUE(platform::PresentVolumes().count('C'));
    EXPECT_FALSE(platform::QueryDiskSpace("?:", space));
}

#else

// The POSIX mount table, written here by hand as the simulated drive writes it.
class MountTable : public ::testing::Test {
protected:
    // The variable is set before any platform call of the test. The volumes folder is created so
    // that Write's stream can open. Root is a real folder whose file system G falls back on.
    void SetUp() override {
        dir = testing_env::MakeTempDir("mounts");
        platform::SetEnv("KELMORA_SIM_DIR", platform::PathToUtf8(dir));
        std::filesystem::create_directories(dir / "volumes");
        root = dir / "root";
        std::filesystem::create_directories(root);
    }
    // Each call replaces the whole file, so a rewrite in the watcher test changes a volume instead
    // of adding lines.
    void Write(char letter, const std::string& text) {
        std::ofstream(dir / "volumes" / (std::string(1, letter) + ".vol")) << text;
    }
    std::filesystem::path dir, root;
};

TEST_F(MountTable, ResolvesLettersToFoldersWithTheirFigures) {
    Write('E', "root=" + root.string() + "\ntype=3\nsize=500107862016\nfree=20000000000\n");
    Write('F', "root=" + root.string() + "\ntype=5\nsize=8388608\nfree=0\n");
    Write('G', "root=" + root.string() + "\n"); // figures of the folder's file system
    Write('H', "type=3\nsize=1\n");             // no root: no volume
    Write('I', "root=" + root.string() + "\ntype=3\nfrom=99999999999999\n"); // not back yet
    Write('J', "root=" + root.string() + "\ntype=3\nfrom=1\nreadonly=1\nspace=fail\n");

    EXPECT_EQ(platform::VolumeRoot("E"), root);
    EXPECT_EQ(platform::DriveType("E:\\"), platform::kDriveFixed);
    EXPECT_EQ(platform::DriveType("f:\\"), platform::kDriveCdrom);
    // A file without root= reads as no volume, the same as a letter with no file at all.
    EXPECT_EQ(platform::DriveType("H:\\"), platform::kDriveNoRootDir);
    EXPECT_EQ(platform::DriveType("Q:\\"), platform::kDriveNoRootDir);
    EXPECT_FALSE(platform::VolumeRoot("Q").has_value());

    platform::DiskSpace space;
    ASSERT_TRUE(platform::QueryDiskSpace("E:", space));
    EXPECT_EQ(space.totalBytes, 500107862016u);
    EXPECT_EQ(space.freeBytes, 20000000000u);
    // G has no size or free keys, so its figures come from the file system holding root; hence
    // only a positive total is checked.
    ASSERT_TRUE(platform::QueryDiskSpace("G:", space));
    EXPECT_GT(space.totalBytes, 0u);
    EXPECT_FALSE(platform::QueryDiskSpace("H:", space));
    EXPECT_FALSE(platform::QueryDiskSpace("", space));

    EXPECT_EQ(platform::DriveType("I:\\"), platform::kDriveNoRootDir);
    EXPECT_FALSE(platform::QueryDiskSpace("I:", space));
    EXPECT_EQ(platform::DriveType("J:\\"), platform::kDriveFixed);
    EXPECT_FALSE(platform::QueryDiskSpace("J:", space));
    EXPECT_TRUE(platform::IsReadOnlyVolume("J:\\"));
    EXPECT_FALSE(platform::IsReadOnlyVolume("E:\\"));

    auto present = platform::PresentVolumes();
    EXPECT_EQ(present.size(), 4u);
    EXPECT_NE(present['E'], present['F']);
}

TEST_F(MountTable, WatcherReportsRemovalsThenArrivals) {
    platform::SetClock(std::make_shared<platform::FastClock>(50));
    Write('E', "root=" + root.string() + "\ntype=3\n");
    std::mutex mutex;
    std::vector<platform::VolumeChange> changes;
    // Polls up to 2000 times, 1 ms apart, for at least n changes. The mutex guards the vector
    // against the watcher's callback. A timeout returns false, so the ASSERT fails instead of
    // hanging.
    auto wait = [&](size_t n) {
        for (int i = 0; i < 2000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (changes.size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    {
        // The watcher lives only inside this block, so once the block ends no callback runs while
        // changes is read without the lock.
        platform::VolumeWatcher watcher([&](const platform::VolumeChange& c) {
            std::lock_guard lock(mutex);
            changes.push_back(c);
        });
        Write('F', "root=" + root.string() + "\ntype=3\n");
        ASSERT_TRUE(wait(1));
        std::filesystem::remove(dir / "volumes" / "E.vol");
        ASSERT_TRUE(wait(2));
        // Another volume takes letter F between two polls: removed, then arrived.
        Write('F', "root=" + root.string() + "\ntype=5\n");
        ASSERT_TRUE(wait(4));
        // The same volume mounted anew (its drive went and came back between two polls).
        Write('F', "root=" + root.string() + "\ntype=5\nfrom=2\n");
        ASSERT_TRUE(wait(6));
    }
    platform::SetClock(nullptr);
    // E existed before the watcher and is never reported. The six changes are: F arrived, E
    // removed, F removed and arrived, then F removed and arrived again.
    ASSERT_EQ(changes.size(), 6u) << "nothing present at the start is reported";
    EXPECT_TRUE(changes[0].arrival);
    // One bit per letter counted from A: F is bit 5, giving 32.
    EXPECT_EQ(changes[0].letterMask, 1u << ('F' - 'A'));
    EXPECT_FALSE(changes[1].arrival);
    EXPECT_EQ(changes[1].letterMask, 1u << ('E' - 'A'));
    EXPECT_FALSE(changes[2].arrival);
    EXPECT_TRUE(changes[3].arrival);
    EXPECT_EQ(changes[3].letterMask, 1u << ('F' - 'A'));
    EXPECT_FALSE(changes[4].arrival);
    EXPECT_TRUE(changes[5].arrival);
}

#endif

} // namespace
