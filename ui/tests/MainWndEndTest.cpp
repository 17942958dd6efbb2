// The window's end while one of its popups is up: the auto-exit alert comes over a popup that a
// person left open, and its confirmation ends the window only once the code that asked the
// first popup has returned.
#include "WindowFixture.h"
#include "device/CompanionService.h"
#include "ui/PageIds.h"

namespace {

class MainWndEndTest : public ui_test::WindowTest {
protected:
    // The person leaves the popup up, the drive goes, and 32 s later the auto-exit alert comes
    // over the popup and is confirmed.
    std::function<void()> DriveGoesAndTheAutoExitAlertComes(int drive) {
        return [this, drive] {
            if (Drive(drive).bus == sim::Bus::On)
                Detach(drive);
            DeliverRemoval();
            Advance(32000);
        };
    }
    void ExpectTheWindowEndedAfter(const wchar_t* firstPopup) {
        ASSERT_EQ(popups.size(), 2u);
        EXPECT_EQ(popups[0].text, LookupText(firstPopup));
        EXPECT_EQ(popups[1].text, LookupText(L"OtherAlert_AutoExit"));
        EXPECT_TRUE(WaitUntil([&] { return Window() == nullptr; }));
        EXPECT_EQ(QuitCode(), 0);
    }
};

TEST_F(MainWndEndTest, TheAutoExitAlertOverTheEjectAlert) {
    const int drive = Attach();
    Start();
    ASSERT_EQ(Page(), Page_Home);
    whileOpen = {DriveGoesAndTheAutoExitAlertComes(drive)};
    Click(L"safeRemove");
    EXPECT_EQ(Drive(drive).bus, sim::Bus::Ejected);
    ExpectTheWindowEndedAfter(L"OtherAlert_RemoveSafely");
}

TEST_F(MainWndEndTest, TheAutoExitAlertOverTheServiceQuestionOfAnArrival) {
    StopCompanionServices();
    Start();
    const int drive = Attach();
    whileOpen = {DriveGoesAndTheAutoExitAlertComes(drive)};
    DeliverArrival();
    ExpectTheWindowEndedAfter(L"OtherAlert_NoServer");
    WaitUntil([] { return false; }, 100); // a start would show by now
    EXPECT_EQ(ProcessesNamed(device::kCompanionProcessName), 0)
        << "a question closed by the window's end starts nothing";
}

TEST_F(MainWndEndTest, TheAutoExitAlertOverTheTooManyFailuresAlert) {
    const int drive = Attach("secret");
    Start();
    g_unlockFailures = 10;
    whileOpen = {DriveGoesAndTheAutoExitAlertComes(drive)};
    Type(L"login_edit", "guess1");
    Click(L"login_btn");
    ASSERT_TRUE(WaitUntil([&] { return popups.size() >= 2; }));
    // The drive cannot be ejected any more; that alert is not shown by an ending window.
    ExpectTheWindowEndedAfter(L"Unlock_Alert_ToManyCountContent");
}

} // namespace
