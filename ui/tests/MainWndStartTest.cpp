// The window's start against the simulated drives: the page and the alerts for each number of
// drives, the quit without saving, and the auto-exit watchdog on the test's clock.
#include "TestEnvironment.h"
#include "WindowFixture.h"
#include "ui/PageIds.h"
#include "uilib/TestDriver.h"

namespace {

using ui_test::Popup;

class MainWndStartTest : public ui_test::WindowTest {};

// A drive: its password ("" none), and whether the window may use it (a symbol with the short
// tail).
struct StartDrive {
    std::string password;
    bool usable = true;
};

struct StartCase {
    const char* what;
    std::vector<StartDrive> drives;
    unsigned page;
    int alerts;
};

class MainWndStartCaseTest : public ui_test::WindowTest,
                             public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainWndStartCaseTest, PageAndAlertForTheNumberOfDrives) {
    const StartCase& c = GetParam();
    for (const StartDrive& drive : c.drives)
        Attach(drive.password, "", drive.usable);
    answers = {0}; // the not-supported alert is dismissed without ending the program
    Start();
    EXPECT_EQ(Page(), c.page);
    EXPECT_EQ(PopupsWith(L"OtherAlert_NotSupportMultDisk"), c.alerts);
    for (const Popup& popup : popups) {
        EXPECT_EQ(popup.kind, 1);
        EXPECT_EQ(popup.title, L"");
    }
    EXPECT_EQ(W().shared_->noDeviceFlag, c.drives.empty() ? 1 : 0);
    if (!W().driveList.empty()) {
        EXPECT_EQ(W().currentDrive, W().driveList.front()->index) << "the first listed entry";
    }
    EXPECT_FALSE(QuitCode().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Drives, MainWndStartCaseTest,
    ::testing::Values(
        StartCase{"none", {}, Page_Disconnected, 0}, StartCase{"one_open", {{""}}, Page_Home, 0},
        StartCase{"one_locked", {{"secret"}}, Page_PwdUnlock, 0},
        // The window takes the first listed entry, usable or not.
        StartCase{"two_one_usable", {{"", false}, {"secret"}}, Page_Home, 0},
        StartCase{"two_usable", {{""}, {""}}, Page_Disconnected, 1},
        StartCase{
            "three_one_usable", {{"", false}, {"secret", false}, {""}}, Page_Disconnected, 1}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.what; });

TEST_F(MainWndStartTest, ConfirmingTheMultipleDrivesAlertQuitsWithoutSavingTheMode) {
    for (int i = 0; i < 3; ++i)
        Attach();
    Start();
    ASSERT_EQ(PopupsWith(L"OtherAlert_NotSupportMultDisk"), 1);
    EXPECT_EQ(QuitCode(), -1);
    ASSERT_NE(Window(), nullptr) << "the window does not end by itself";
    const std::string modeBefore = ui_test::ReadModeFile();
    W().darkMode = 1; // a save would now write it
    EndLikeTheProgram();
    EXPECT_EQ(ui_test::ReadModeFile(), modeBefore);
}

TEST_F(MainWndStartTest, WithoutADriveTheAlertComesAfterThirtyTwoSecondsAndClosesTheWindow) {
    Start();
    Advance(31000);
    EXPECT_TRUE(popups.empty());
    Advance(1000);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"OtherAlert_AutoExit"));
    EXPECT_EQ(popups[0].kind, 1);
    EXPECT_EQ(popups[0].title, L"");
    EXPECT_TRUE(WaitUntil([&] { return Window() == nullptr; }));
    EXPECT_EQ(QuitCode(), 0);
}

TEST_F(MainWndStartTest, ADriveArrivingWithinThePeriodStopsTheCount) {
    Start();
    Advance(20000);
    Attach();
    DeliverArrival();
    EXPECT_EQ(Page(), Page_Home);
    Advance(40000);
    EXPECT_TRUE(popups.empty());
    EXPECT_NE(Window(), nullptr);
}

TEST_F(MainWndStartTest, AnyVolumeRemovalStartsTheCountEvenWithTheDriveStillThere) {
    Attach();
    Start();
    Advance(40000);
    EXPECT_TRUE(popups.empty());
    DeliverRemoval(); // another volume went; the drive stays
    EXPECT_EQ(Page(), Page_Home);
    Advance(31000);
    EXPECT_EQ(PopupsWith(L"OtherAlert_AutoExit"), 0);
    Advance(1000);
    EXPECT_EQ(PopupsWith(L"OtherAlert_AutoExit"), 1);
    EXPECT_TRUE(WaitUntil([&] { return Window() == nullptr; }));
}

TEST_F(MainWndStartTest, EscapeLeavesTheWindowOpen) {
    Attach();
    Start();
    uilib::TestDriver::PressKey(W(), VK_ESCAPE);
    Settle();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Page(), Page_Home);
    EXPECT_FALSE(QuitCode().has_value());
}

} // namespace
