// The window's handling of worker messages, timer 5 and volume changes against the simulated
// drives: unlocks through the real unlock worker, erase-and-format results, removals and
// arrivals under the flags that hold a page.
#include "WindowFixture.h"
#include "platform/Environment.h"
#include "platform/WindowMessages.h"
#include "sim/SimControl.h"
#include "sim/SimState.h"
#include "sim/SimStore.h"
#include "ui/PageIds.h"
#include "uilib/CProgressUI.h"

namespace {

// Sends worker messages and timer ticks straight to the window and checks the page, flags and
// popups that result.
class MainWndMessagesTest : public ui_test::WindowTest {
protected:
    // Unlocks through the real worker, as the unlock page's button would; waits for its answer.
    void Unlock(const std::string& password, int origin = 0) {
        // A failure raises the global count and a success shows the wait page. Either one means
        // the worker has answered.
        const int failuresBefore = g_unlockFailures;
        // The value is set as the unlock button sets it. The tests then see it fall to −1 once a
        // removal, an arrival or timer 5 clears it.
        W().pendingWait = 4;
        W().manager->StartUnlock(Handle(), password, W().currentDrive, origin);
        EXPECT_TRUE(WaitUntil([&] {
            return g_unlockFailures != failuresBefore || Page() == Page_Wait;
        })) << "no answer from the unlock worker";
        Settle();
    }
    sim::Bus BusOf(int drive) { return Drive(drive).bus; }
    // The flag is reset here, so the caller sees only what HandleCustomMessage itself marks.
    // lParam is always 0.
    platform::LParam Deliver(uint32_t message, platform::WParam wParam, bool* handled) {
        *handled = false;
        return W().HandleCustomMessage(message, wParam, 0, *handled);
    }
};

TEST_F(MainWndMessagesTest, OnlyTheFingerprintMessagesAreMarkedHandled) {
    Attach();
    Start();
    const struct {
        uint32_t message;
        platform::WParam wParam;
        bool handled;
    } cases[] = {
        {UM_FP_EVENT, kWatchReset, true},
        {UM_FP_ENROLL_EVENT, kEnrollNoFinger, true},
        {UM_DOWNLOAD_PROGRESS, 42, false},
        {WM_TIMER, 7, false},
        {WM_MENUCLICK, 0, false},
        {WM_DEVICECHANGE, 0x0007, false}, // a device change of another kind
        {WM_USER + 1000, 0, false},
    };
    for (const auto& c : cases) {
        // Starting at true proves that Deliver resets the flag for every case.
        bool handled = true;
        EXPECT_EQ(Deliver(c.message, c.wParam, &handled), 0) << c.message;
        EXPECT_EQ(handled, c.handled) << c.message;
    }
    // The download progress message is left unmarked, yet it still sets the bar to its wParam of
    // 42.
    EXPECT_EQ(dynamic_cast<CProgressUI*>(Control(L"progress_download"))->GetValue(), 42);
    EXPECT_EQ(Page(), Page_Home);
    EXPECT_TRUE(popups.empty());
}

TEST_F(MainWndMessagesTest, UnlockShowsTheWaitPageThroughTheDrivesReturnThenTheHomePage) {
    const int drive = Attach("secret");
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    // A leftover count of 3 shows that a success resets the count to 0.
    g_unlockFailures = 3;
    Unlock("secret");
    ASSERT_EQ(Page(), Page_Wait);
    EXPECT_EQ(g_unlockFailures, 0);
    EXPECT_FALSE(Visible(L"login_tip"));
    EXPECT_FALSE(Visible(L"login_tip1"));
    EXPECT_EQ(W().manager->justUnlocked, 1);

    // The drive leaves as it unlocks, and comes back; the page stays until timer 5.
    DeliverRemoval();
    EXPECT_EQ(Page(), Page_Wait);
    // The removal clears the pending wait, but the page stays on the wait page.
    EXPECT_EQ(W().pendingWait, -1);
    ASSERT_TRUE(WaitForReturn(drive));
    // 4000 ms is still short of timer 5, and the next 1000 ms reaches it.
    Advance(4000);
    EXPECT_EQ(Page(), Page_Wait);
    Advance(1000); // timer 5
    EXPECT_TRUE(WaitUntil([&] { return Page() == Page_Home; }));
    EXPECT_EQ(Text(L"UsedSize"), L"465.76GB available") << "the capacity is shown";

    // The arrival of the unlocked volume clears justUnlocked and keeps the home page.
    DeliverArrival(); // the unlocked volume
    EXPECT_EQ(Page(), Page_Home);
    EXPECT_EQ(W().manager->justUnlocked, 0);
    EXPECT_TRUE(popups.empty());
}

TEST_F(MainWndMessagesTest, EachFailureShowsTheHintAndTheErrorLineOnItsOwnPage) {
    const struct {
        int origin;
        const wchar_t* hint;
        const wchar_t* error;
        const wchar_t* edit;
        const wchar_t* button;
        const wchar_t* lost;
    } cases[] = {
        {0, L"login_tip", L"login_tip1", L"login_edit", L"login_btn", L"lost_passwd_btn"},
        {1, L"login_FP_tip", L"login_FP_tip1", L"FP_login_edit", L"FP_login_btn",
         L"FP_lost_passwd_btn"},
    };
    Attach("secret");
    Start();
    // A return of 1 means the hint was stored for the current drive.
    ASSERT_EQ(W().manager->WritePasswordHint("the cat's name", "secret", W().currentDrive), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        // Each control is first put in the opposite of its expected state, so every check below
        // shows a change made by the failure.
        Control(c.edit)->SetText(L"wrong");
        Control(c.button)->SetEnabled(true);
        Control(c.lost)->SetEnabled(false);
        // workerRun starts at 0, so a 1 afterwards can only come from the fingerprint-page
        // failure.
        W().manager->workerRun = 0;
        Unlock("wrong", c.origin);
        EXPECT_EQ(Text(c.hint), LookupText(L"Unlock_Err_Hint") + L"the cat's name");
        EXPECT_TRUE(Visible(c.hint));
        EXPECT_EQ(Text(c.error), LookupText(L"Pwd_Err_PwdErr"));
        EXPECT_TRUE(Visible(c.error));
        EXPECT_EQ(Text(c.edit), L"");
        EXPECT_FALSE(Enabled(c.button));
        EXPECT_TRUE(Enabled(c.lost));
        // The fingerprint page watches the sensor again.
        EXPECT_EQ(W().manager->workerRun, c.origin == 1 ? 1 : 0);
    }
    // One failure for each of the two pages.
    EXPECT_EQ(g_unlockFailures, 2);
    EXPECT_TRUE(popups.empty());
}

// Whether the eject is refused, how many popups the eleventh failure brings, and the drive's bus
// state afterwards.
struct TooManyCase {
    const char* what;
    bool ejectRefused;
    int alerts;
    sim::Bus busAfter;
};

class MainWndTooManyFailuresTest : public MainWndMessagesTest,
                                   public ::testing::WithParamInterface<TooManyCase> {};

TEST_P(MainWndTooManyFailuresTest, TheEleventhFailureAlertsAndEjectsEveryDrive) {
    const TooManyCase& c = GetParam();
    const int drive = Attach("secret");
    const int other = Attach(); // refused as a second drive, ejected all the same
    answers = {0};
    Start();
    // The second drive is refused once with answer 0, and that popup is cleared so only unlock
    // alerts are counted.
    ASSERT_EQ(PopupsWith(L"OtherAlert_NotSupportMultDisk"), 1);
    popups.clear();
    if (c.ejectRefused) {
        std::string error;
        ASSERT_TRUE(sim::SetFault(drive, "eject-fail", -1, &error)) << error;
    }
    // Failures 1 to 10 show only the error line; no alert appears and the drive stays on the bus.
    for (int failure = 1; failure <= 10; ++failure) {
        Unlock("wrong");
        EXPECT_TRUE(Visible(L"login_tip1")) << failure;
    }
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(BusOf(drive), sim::Bus::On);

    Unlock("wrong");
    ASSERT_EQ(popups.size(), static_cast<size_t>(c.alerts));
    EXPECT_EQ(popups[0].text, LookupText(L"Unlock_Alert_ToManyCountContent"));
    EXPECT_EQ(popups[0].title, LookupText(L"Unlock_Alert_ToManyCountTitle"));
    EXPECT_EQ(popups[0].kind, 1);
    // A refused eject adds a second alert after the too-many-failures alert.
    if (c.alerts == 2) {
        EXPECT_EQ(popups[1].text, LookupText(L"OtherAlert_FailedRemoveInUse"));
    }
    EXPECT_EQ(BusOf(drive), c.busAfter);
    if (!c.ejectRefused) {
        EXPECT_EQ(BusOf(other), sim::Bus::Ejected);
    }
    EXPECT_FALSE(Visible(L"login_tip"));
    EXPECT_FALSE(Visible(L"login_tip1"));
    EXPECT_EQ(Text(L"login_edit"), L"");
    EXPECT_EQ(W().pendingWait, -1);
}

INSTANTIATE_TEST_SUITE_P(Eject, MainWndTooManyFailuresTest,
                         ::testing::Values(TooManyCase{"ejected", false, 1, sim::Bus::Ejected},
                                           TooManyCase{"eject_refused", true, 2, sim::Bus::On}),
                         [](const ::testing::TestParamInfo<TooManyCase>& info) {
                             return info.param.what;
                         });

// A failed attempt leaves nothing pending, so the drive's return shows the unlock page again
// instead of the wait page.
TEST_F(MainWndMessagesTest, AWrongPasswordLeavesNothingToWaitForWhenTheDriveGoes) {
    const int drive = Attach("secret");
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Type(L"login_edit", "guess1");
    Click(L"login_btn");
    ASSERT_TRUE(WaitUntil([&] { return Visible(L"login_tip1"); }));
    Detach(drive);
    DeliverRemoval();
    EXPECT_EQ(Page(), Page_Disconnected);
    Plug(drive);
    ASSERT_TRUE(WaitForReturn(drive));
    DeliverArrival();
    EXPECT_EQ(Page(), Page_PwdUnlock);
}

TEST_F(MainWndMessagesTest, ASuccessAfterNineFailuresStartsTheCountAgain) {
    const int drive = Attach("secret");
    Start();
    // Nine failures followed by a success reset the count. Without the reset, the second of the
    // ten later failures would be the eleventh and would raise the alert.
    for (int i = 0; i < 9; ++i)
        Unlock("wrong");
    Unlock("secret");
    EXPECT_EQ(g_unlockFailures, 0);
    ASSERT_TRUE(WaitForReturn(drive));

    // Locked again (out and back in); ten more failures pass without the alert.
    Detach(drive);
    DeliverRemoval();
    Plug(drive);
    ASSERT_TRUE(WaitForReturn(drive));
    DeliverArrival();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    for (int i = 0; i < 10; ++i)
        Unlock("wrong");
    EXPECT_TRUE(popups.empty());
    Unlock("wrong");
    EXPECT_EQ(PopupsWith(L"Unlock_Alert_ToManyCountContent"), 1);
}

// Only the pages marked true go to the home page on timer 5 and clear the pending wait. Every
// other page keeps both its page and the value 4.
TEST_F(MainWndMessagesTest, TimerFiveRefreshesOnlyFromThePagesThatWaitForIt) {
    Attach();
    Start();
    const struct {
        unsigned page;
        bool refreshes;
    } cases[] = {
        {Page_PwdUnlock, true}, {Page_FpUnlock, true},     {Page_AddPwd, true},
        {Page_DeletePwd, true}, {Page_Wait, true},         {Page_About, false},
        {Page_FpList, false},   {Page_SecurityOff, false},
    };
    for (const auto& c : cases) {
        W().ShowPage(c.page);
        W().pendingWait = 4;
        bool handled = true;
        Deliver(WM_TIMER, 5, &handled);
        EXPECT_EQ(Page(), c.refreshes ? Page_Home : c.page) << c.page;
        EXPECT_EQ(W().pendingWait, c.refreshes ? -1 : 4) << c.page;
    }
}

// A removal, with the page the window shows before it and the flags that may hold it.
struct RemovalCase {
    const char* what;
    bool driveLeaves;
    int pendingWait;
    bool formatBusy;
    bool justUnlocked;
    unsigned pageAfter;
};

class MainWndRemovalTest : public MainWndMessagesTest,
                           public ::testing::WithParamInterface<RemovalCase> {};

// Whatever the case, a removal resets pendingWait, justUnlocked and workerRun, sets noDeviceFlag,
// and re-enables the delete button. Only the page differs between cases.
TEST_P(MainWndRemovalTest, PageAfterARemoval) {
    const RemovalCase& c = GetParam();
    const int drive = Attach();
    Start();
    W().ShowPage(Page_About);
    W().pendingWait = c.pendingWait;
    W().manager->formatBusy = c.formatBusy ? 1 : 0;
    W().manager->justUnlocked = c.justUnlocked ? 1 : 0;
    W().manager->workerRun = 1;
    Control(L"delete_confirm_btn")->SetEnabled(false);
    if (c.driveLeaves)
        Detach(drive);
    DeliverRemoval();
    EXPECT_EQ(Page(), c.pageAfter);
    EXPECT_EQ(W().pendingWait, -1);
    EXPECT_EQ(W().manager->justUnlocked, 0);
    EXPECT_EQ(W().manager->workerRun, 0);
    EXPECT_EQ(W().shared_->noDeviceFlag, 1);
    EXPECT_TRUE(Enabled(L"delete_confirm_btn"));
    EXPECT_TRUE(popups.empty());
}

// Any pending wait, 2 or 3, shows the wait page even though About was showing. A busy format or a
// fresh unlock keeps About. Otherwise, a gone drive shows the disconnected page and a drive that
// stays shows the home page.
INSTANTIATE_TEST_SUITE_P(
    Flags, MainWndRemovalTest,
    ::testing::Values(RemovalCase{"drive_gone", true, -1, false, false, Page_Disconnected},
                      RemovalCase{"drive_gone_while_formatting", true, -1, true, false, Page_About},
                      RemovalCase{"drive_gone_while_waiting", true, 3, true, false, Page_Wait},
                      RemovalCase{"drive_stays", false, -1, false, false, Page_Home},
                      RemovalCase{"drive_stays_while_formatting", false, -1, true, false,
                                  Page_About},
                      RemovalCase{"drive_stays_just_unlocked", false, -1, false, true, Page_About},
                      RemovalCase{"drive_stays_while_waiting", false, 2, false, false, Page_Wait}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return info.param.what; });

TEST_F(MainWndMessagesTest, AnArrivalRelistsClearsTheFlagsAndShowsThePageForTheDrive) {
    Start();
    ASSERT_EQ(W().shared_->noDeviceFlag, 1);
    // A volume that belongs to no drive of ours still clears the flags and the failure count, but
    // leaves the disconnected page.
    const int other = Attach("", "Other Disk"); // a volume of no drive of ours
    W().pendingWait = 2;
    g_unlockFailures = 5;
    DeliverArrival();
    EXPECT_EQ(Page(), Page_Disconnected);
    EXPECT_EQ(W().shared_->noDeviceFlag, 0);
    EXPECT_EQ(W().pendingWait, -1);
    EXPECT_EQ(g_unlockFailures, 0);
    Detach(other);
    DeliverRemoval();
    EXPECT_EQ(W().shared_->noDeviceFlag, 1);

    Attach("secret");
    DeliverArrival();
    EXPECT_EQ(Page(), Page_PwdUnlock);
    EXPECT_EQ(W().cdromLetter, 1) << "a locked drive shows its small disc";

    // A busy format keeps even a new arrival from changing the page.
    W().manager->formatBusy = 1; // an arrival during a format leaves the page alone
    W().ShowPage(Page_Wait);
    Attach();
    DeliverArrival();
    EXPECT_EQ(Page(), Page_Wait);
    EXPECT_TRUE(popups.empty());
}

TEST_F(MainWndMessagesTest, ThePageFollowsTheDriveWhenAnotherProductsDriveSharesTheBridge) {
    const int other = Attach("", "Other Disk"); // first on the bus: the first slot
    Start();
    ASSERT_EQ(Page(), Page_Disconnected);
    Attach("secret");
    DeliverArrival();
    EXPECT_EQ(Page(), Page_PwdUnlock) << "the locked drive's page, not the other disk's";
    W().ShowPage(Page_About);
    // After the other disk goes, the locked drive moves to the first slot, and the page follows it
    // there.
    Detach(other); // the drive moves to the first slot
    DeliverRemoval();
    EXPECT_EQ(Page(), Page_PwdUnlock);
}

TEST_F(MainWndMessagesTest, AnArrivalThatMakesThreeDrivesIsRefusedAndItsConfirmationQuits) {
    Attach();
    Start();
    Attach();
    Attach("secret");
    DeliverArrival();
    EXPECT_EQ(Page(), Page_Disconnected);
    EXPECT_EQ(PopupsWith(L"OtherAlert_NotSupportMultDisk"), 1);
    // A value of −1 shows that the refusal's confirmation has quit the window.
    EXPECT_EQ(QuitCode(), -1);
}

TEST_F(MainWndMessagesTest, EraseAndFormatLeadsThroughTheWaitPageToTheHomePage) {
    // A locked drive whose fingerprint function was on before it was locked.
    const int drive = Attach();
    {
        // A manager with no window switches fingerprints on and sets a password on the single
        // listed drive. Detaching and plugging the drive again brings it back locked.
        DiskManager setup(nullptr);
        std::vector<std::unique_ptr<DriveEntry>> list;
        ASSERT_EQ(setup.ListDrives(list), 1);
        ASSERT_EQ(setup.SetFingerprintFunction(1, 0), 0);
        ASSERT_EQ(setup.SetPassword("secret", 0), 1);
    }
    Detach(drive);
    Plug(drive);
    ASSERT_TRUE(WaitForReturn(drive));
    SetReturnDelayMs(300); // long enough to be seen away
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Control(L"warning_btn")->SetEnabled(false);
    Control(L"closebtn")->SetEnabled(false);
    W().pendingWait = 3;
    platform::SetEnv("KELMORA_SIM_RESET_MS", "200"); // away long enough to be seen away
    // The fingerprint function is on, so the erase must switch it off while it formats.
    W().manager->StartEraseAndFormat(Handle(), W().currentDrive);

    // The drive leaves as its chip is reset, and comes back while the worker formats it.
    EXPECT_TRUE(WaitUntil([&] { return BusOf(drive) != sim::Bus::On; }));
    DeliverRemoval();
    EXPECT_EQ(Page(), Page_Wait);
    EXPECT_TRUE(WaitForReturn(drive));
    DeliverArrival();
    EXPECT_EQ(Page(), Page_Wait) << "an erase in progress holds the page";

    // Timer advances carry the worker through the format until the home page shows.
    EXPECT_TRUE(AdvanceUntil([&] { return Page() == Page_Home; }));
    EXPECT_EQ(W().manager->formatBusy, 0);
    EXPECT_NE(W().manager->QueryFingerprintFunction(W().currentDrive), 0) << "switched off";
    EXPECT_TRUE(Enabled(L"warning_btn"));
    EXPECT_TRUE(Enabled(L"closebtn"));
    EXPECT_TRUE(popups.empty());
}

TEST_F(MainWndMessagesTest, AnEraseClearsTheFingersOfTheResetDriveNotOfTheDriveNowInItsSlot) {
    const int other = Attach("", "Other Disk"); // first on the bus, not ours
    const int reset = Attach("secret");
    // Returns a change that turns fingerprints on with one template under the given finger name.
    auto enrolled = [](const char* finger) {
        return [finger](sim::Drive& d) {
            d.fingerprintFunction = true;
            d.templates = {{1, finger}};
        };
    };
    Change(enrolled("thumb"), reset);
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    SetReturnDelayMs(300);
    Control(L"warning_btn")->SetEnabled(false);
    W().manager->StartEraseAndFormat(Handle(), W().currentDrive);

    // While the reset drive is away the other disk goes and a drive of ours comes, so that the
    // reset drive returns in the first slot and the new one takes its old slot.
    ASSERT_TRUE(WaitUntil([&] { return Drive(reset).bus != sim::Bus::On; }));
    Detach(other);
    const int newcomer = Attach("", "", false);
    Change(enrolled("index"), newcomer);
    // An enabled warning button is the sign that the erase-done message has arrived.
    ASSERT_TRUE(AdvanceUntil([&] { return Enabled(L"warning_btn"); })) << "UM_ERASE_DONE";

    // Only the drive that was reset loses its fingers and function, even though it now sits in
    // another slot.
    EXPECT_TRUE(Drive(reset).templates.empty());
    EXPECT_FALSE(Drive(reset).fingerprintFunction);
    EXPECT_EQ(Drive(newcomer).templates.size(), 1u) << "another drive's fingers stay";
    EXPECT_TRUE(Drive(newcomer).fingerprintFunction);
}

TEST_F(MainWndMessagesTest, AFailedEraseAlertsAndReturnsToThePageForTheDrive) {
    const int drive = Attach("secret");
    Start();
    std::string error;
    // The fault is set before the erase starts, so the worker meets it during this run.
    ASSERT_TRUE(sim::SetFault(drive, "erase-fail", 1, &error)) << error;
    Control(L"warning_btn")->SetEnabled(false);
    Control(L"closebtn")->SetEnabled(false);
    W().ShowPage(Page_Wait);
    W().manager->StartEraseAndFormat(Handle(), W().currentDrive);
    EXPECT_TRUE(WaitUntil([&] { return !popups.empty(); }));
    Settle();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"Format_Faild"));
    EXPECT_EQ(popups[0].kind, 1);
    // After the alert the window leaves the wait page for the drive's locked page, re-enables the
    // buttons and clears formatBusy.
    EXPECT_EQ(Page(), Page_PwdUnlock);
    EXPECT_TRUE(Enabled(L"warning_btn"));
    EXPECT_TRUE(Enabled(L"closebtn"));
    EXPECT_EQ(W().manager->formatBusy, 0);
}

} // namespace
