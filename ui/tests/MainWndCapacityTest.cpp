// The home page's capacity on a simulated drive: figures and bar by how full the volume is, the
// label texts per language, the refresh task's end, and a volume whose space cannot be read.
#include "WindowFixture.h"
#include "ui/PageIds.h"
#include "uilib/CProgressUI.h"

#include <filesystem>

namespace {

// One mebibyte, 1024 × 1024 bytes.
constexpr uint64_t kMiB = 1048576;

class MainWndCapacityTest : public ui_test::WindowTest {
protected:
    // The home page of one open drive whose volume has these figures.
    void StartOnDrive(uint64_t size, uint64_t used) {
        // The drive index is kept so later steps can change this volume's figures.
        drive = Attach();
        SetVolume(drive, size, used);
        Start();
        ASSERT_EQ(Page(), Page_Home);
    }
    CProgressUI* Bar() const {
        // dynamic_cast gives null if the control is not a progress bar.
        return dynamic_cast<CProgressUI*>(Control(L"slider_operator_size"));
    }
    // The volumes stay, but the system can no longer report their space.
    void MakeDiskSpaceUnreadable() {
        // Deleting the simulator's volume files is what makes the space query fail, while the
        // attached drives stay as they are.
        for (const auto& entry : std::filesystem::directory_iterator(simDir / "volumes"))
            std::filesystem::remove(entry.path());
    }
    // Lets the refresh tasks of the start-up run out, so that the next one can be counted.
    void LetStartUpTasksEnd() { Advance(2000); }
    // The refresh tasks asleep now: the watchdog is the one other thread that sleeps.
    int RefreshTasks() const { return clock->Sleeping() - 1; }

    // The index returned by Attach; it is 0 until StartOnDrive runs.
    int drive = 0;
};

// One volume state, with the bar value, the text colour of UsedSize, and whether the full-state
// images replace the page's own background and fill images.
struct FillCase {
    const char* what;
    uint64_t size;
    uint64_t used;
    bool dark;
    int value;
    uint32_t usedSizeColour;
    bool fullBackground;
    bool fullFill;
};

class MainWndCapacityFillTest : public MainWndCapacityTest,
                                public ::testing::WithParamInterface<FillCase> {};

// The page's own images are recorded before UpdateCapacity. Each case then expects either the
// fixed full-state image strings or exactly those recorded images.
TEST_P(MainWndCapacityFillTest, BarColoursAndImagesByHowFullTheVolumeIs) {
    const FillCase& c = GetParam();
    UseDisplayMode(c.dark);
    StartOnDrive(c.size, c.used);
    ASSERT_EQ(W().IsDarkMode(), c.dark);
    W().ShowPage(Page_Home); // the page's own bar images
    const std::wstring background = Bar()->GetBkImage();
    const std::wstring fill = Bar()->GetForeImage();
    W().UpdateCapacity();
    EXPECT_EQ(Bar()->GetValue(), c.value);
    EXPECT_EQ(Control(L"UsedSize")->GetTextColor(), c.usedSizeColour);
    EXPECT_EQ(Bar()->GetBkImage(),
              c.fullBackground ? L"file='progress_bk_full.png' corner='10,0,0,0'" : background);
    EXPECT_EQ(Bar()->GetForeImage(),
              c.fullFill ? L"file='progress_full.png' corner='10,0,10,0'" : fill);
}

// The shown value is not always the percentage. At 3% the bar shows 5 and at 100% it shows 98,
// while 50% and 96% show as they are. At 96%, light mode swaps both images, but dark mode swaps
// only the fill and uses its own text colour.
INSTANTIATE_TEST_SUITE_P(
    Volumes, MainWndCapacityFillTest,
    ::testing::Values(
        FillCase{"used_3pc", 100 * kMiB, 3 * kMiB, false, 5, 0xFF00BFB2, false, false},
        FillCase{"used_50pc_dark", 100 * kMiB, 50 * kMiB, true, 50, 0xFF00BFB2, false, false},
        FillCase{"used_96pc", 100 * kMiB, 96 * kMiB, false, 96, 0xFFF46B82, true, true},
        FillCase{"used_96pc_dark", 100 * kMiB, 96 * kMiB, true, 96, 0xFFCF6679, false, true},
        FillCase{"used_100pc", 100 * kMiB, 100 * kMiB, false, 98, 0xFFF46B82, true, true}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.what; });

TEST_F(MainWndCapacityTest, FiftyMebibytesShowTheFiguresOneByteLessKeepsThePlaceholders) {
    StartOnDrive(52428800, 3 * kMiB / 2);
    EXPECT_EQ(Text(L"TotalSize"), L"1.50MB used of 50.00MB");
    EXPECT_EQ(Text(L"UsedSize"), L"48.50MB available");
    EXPECT_EQ(Text(L"DeviceName"), LookupText(L"Home_ProductName"));
    EXPECT_EQ(Bar()->GetValue(), 5);

    SetVolume(drive, 52428799, 3 * kMiB / 2);
    // ShowPage puts the label placeholders back, so whatever UpdateCapacity leaves can be compared
    // with them.
    W().ShowPage(Page_Home);
    const std::wstring totalPlaceholder = Text(L"TotalSize");
    const std::wstring usedPlaceholder = Text(L"UsedSize");
    W().UpdateCapacity();
    // One byte under 50 MiB, the total is still recorded, but the bar stays at 0 and no figures
    // are written.
    EXPECT_EQ(W().totalBytes, 52428799);
    EXPECT_EQ(Bar()->GetValue(), 0);
    EXPECT_EQ(Text(L"TotalSize"), totalPlaceholder);
    EXPECT_EQ(Text(L"UsedSize"), usedPlaceholder);
    EXPECT_EQ(totalPlaceholder, LookupText(L"Home_CapacityUsed"));
    EXPECT_EQ(usedPlaceholder, LookupText(L"Home_CapacityFree"));
}

struct LanguageCase {
    const char* what;
    LanguageCode language;
    const wchar_t* totalSize;
    const wchar_t* usedSize;
};

class MainWndCapacityLanguageTest : public MainWndCapacityTest,
                                    public ::testing::WithParamInterface<LanguageCase> {};

// 25 of 100 MiB leaves 75 MiB free in every language. The word order differs by language, and the
// French total label carries the total alone.
TEST_P(MainWndCapacityLanguageTest, LabelsReadInTheUsersLanguage) {
    const LanguageCase& c = GetParam();
    UseLanguage(c.language);
    StartOnDrive(100 * kMiB, 25 * kMiB);
    EXPECT_EQ(Text(L"TotalSize"), c.totalSize);
    EXPECT_EQ(Text(L"UsedSize"), c.usedSize);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MainWndCapacityLanguageTest,
    ::testing::Values(
        LanguageCase{"german", LanguageGerman, L"25.00MB Belegt von 100.00MB",
                     L"75.00MB verfügbar"},
        LanguageCase{"chinese", LanguageChinese, L"总计100.00MB 已用25.00MB", L"可用 75.00MB"},
        LanguageCase{"french", LanguageFrench, L"Total 100.00MB", L"75.00MB disponibles"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.what; });

// After 2000 ms the start-up tasks have ended. The next task is started by hand: the flag is set
// and then StartCapacityRefresh is called.
TEST_F(MainWndCapacityTest, RefreshTaskEndsOnceTheTotalIsKnown) {
    StartOnDrive(100 * kMiB, 25 * kMiB);
    LetStartUpTasksEnd();
    ASSERT_EQ(RefreshTasks(), 0);
    W().shared_->capacityRefreshOn = 1;
    W().StartCapacityRefresh();
    EXPECT_TRUE(WaitUntil([&] { return RefreshTasks() == 1; }));
    // The volume can be read, so the task learns the total in its first period and is gone within
    // 1000 ms.
    Advance(1000);
    EXPECT_EQ(RefreshTasks(), 0);
}

TEST_F(MainWndCapacityTest, RefreshTaskWaitsForAReadableVolumeOrForBeingSwitchedOff) {
    drive = Attach();
    SetVolume(drive, 100 * kMiB, 25 * kMiB);
    MakeDiskSpaceUnreadable();
    Start(); // the home page starts the task
    Advance(3000);
    // After 3000 ms with no readable space, the bar is still empty and the task keeps sleeping.
    EXPECT_EQ(Bar()->GetValue(), 0);
    EXPECT_EQ(RefreshTasks(), 1) << "still waiting for the volume";

    SetVolume(drive, 100 * kMiB, 50 * kMiB); // the volume can be read again
    // The task's next wake reads the new figures: 100 − 50 gives 50.00MB available. It then ends
    // within one more period.
    Advance(1000);
    EXPECT_EQ(Text(L"UsedSize"), L"50.00MB available");
    Advance(1000);
    EXPECT_EQ(RefreshTasks(), 0);

    MakeDiskSpaceUnreadable();
    // Setting the total back to 0 makes the total unknown again, so the new task waits as before.
    W().totalBytes = 0;
    W().shared_->capacityRefreshOn = 1;
    W().StartCapacityRefresh();
    EXPECT_TRUE(WaitUntil([&] { return RefreshTasks() == 1; }));
    W().shared_->capacityRefreshOn = 0; // the settings button
    Advance(1000);
    // Clearing the flag ends even a task that is still waiting, within one period.
    EXPECT_EQ(RefreshTasks(), 0);
}

TEST_F(MainWndCapacityTest, ADiskSpaceFailureKeepsTheLastFigures) {
    StartOnDrive(100 * kMiB, 25 * kMiB);
    MakeDiskSpaceUnreadable();
    W().UpdateCapacity();
    // The figures from the start stay: 100 MiB total and 75 MiB free, so the text still reads 25
    // used and the bar still shows 25.
    EXPECT_EQ(W().totalBytes, static_cast<int64_t>(100 * kMiB));
    EXPECT_EQ(W().freeBytes, static_cast<int64_t>(75 * kMiB));
    EXPECT_EQ(Text(L"TotalSize"), L"25.00MB used of 100.00MB");
    EXPECT_EQ(Bar()->GetValue(), 25);
}

} // namespace
