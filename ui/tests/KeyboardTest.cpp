// The window driven by keys alone (no mouse event at all), and what a screen reader hears on
// the way: unlocking by password, changing it, enrolling a finger, the More menu and the
// display mode.
#include "WindowFixture.h"
#include "fingerprint/FingerprintUsers.h"
#include "platform/TextCodec.h"
#include "sim/Security.h"
#include "ui/AccessibleControls.h"
#include "ui/FingerprintPageRules.h"
#include "ui/PageIds.h"
#include "uilib/CMenuWnd.h"
#include "uilib/TestDriver.h"

namespace {

using uilib::TestDriver;
using uilib::core::AccessibleChange;
using uilib::core::kKeyDown;
using uilib::core::kKeyEscape;
using uilib::core::kKeyReturn;
using uilib::core::kKeySpace;
using uilib::core::kKeyTab;

// What a screen reader is told of changes: the names of texts and pages as they change or
// come into view, and values as "name=value".
struct Announcements : uilib::core::IAccessibleListener {
    // Phrases in the order they were heard since the last clear. AccessibleEvent never stores an
    // empty phrase or one equal to the phrase just before it.
    std::vector<std::wstring> heard;
    // Builds the phrase from Describe with the shared AccessibleControls registry. A Value change
    // that carries a value becomes "name=value", so a control named x at 40 gives "x=40". Name and
    // Shown changes give the name alone. Any other change returns without a phrase, and so does a
    // Value change without a value.
    void AccessibleEvent(CControlUI& control, AccessibleChange change) override {
        const auto info = uilib::core::Describe(control, &AccessibleControls::Instance());
        std::wstring said = info.name;
        if (change == AccessibleChange::Value && info.value)
            said += L"=" + std::to_wstring(info.value->value);
        else if (change != AccessibleChange::Name && change != AccessibleChange::Shown)
            return;
        // This drops only a direct repeat. The same text heard again after another phrase is
        // stored a second time, which is harmless because Heard only tests presence.
        if (!said.empty() && (heard.empty() || heard.back() != said))
            heard.push_back(said);
    }
    // A linear search over everything heard since the last clear, so the order of phrases does not
    // matter to the tests.
    bool Heard(const std::wstring& text) const {
        return std::find(heard.begin(), heard.end(), text) != heard.end();
    }
};

// Drives the window only through key presses. Each helper settles the window after its input, so
// the next check sees the result.
class KeyboardTest : public ui_test::WindowTest {
protected:
    void TearDown() override {
        // The paint manager was handed a pointer to the announcements member. It is taken back
        // before the base teardown while a window still exists; with no window there is nothing to
        // remove it from.
        if (Window())
            W().GetPaintManager()->RemoveAccessibleListener(&announcements);
        ui_test::WindowTest::TearDown();
    }
    // Tests call this only after their set-up steps, so phrases from those steps are never
    // recorded.
    void Listen() { W().GetPaintManager()->AddAccessibleListener(&announcements); }
    std::wstring Focus() const {
        CControlUI* focus = W().GetPaintManager()->GetFocus();
        // An empty name stands for no focus, so comparing it with a real control name is false.
        return focus ? focus->GetName() : L"";
    }
    void Key(uint32_t key, bool shift = false) {
        TestDriver::PressKey(W(), key, shift);
        Settle();
    }
    // Tabs until `name` has the focus; false when the chain comes round without it.
    bool TabTo(const wchar_t* name) {
        // The limit of 60 presses ends the loop when the name is not in the tab chain at all.
        for (int i = 0; i < 60 && Focus() != name; ++i)
            Key(kKeyTab);
        return Focus() == name;
    }
    void Press(const wchar_t* name, uint32_t key = kKeySpace) {
        ASSERT_TRUE(TabTo(name)) << platform::WideToUtf8(name);
        Key(key);
    }
    // Focus is moved to the edit first because Type sends its characters to whichever control has
    // the focus.
    void TypeInto(const wchar_t* name, const char* text) {
        ASSERT_TRUE(TabTo(name)) << platform::WideToUtf8(name);
        TestDriver::Type(W(), platform::Utf8ToWide(text));
        Settle();
    }
    // The steps must come in this order: a correct password shows the wait page, the drive leaves
    // as it unlocks and then returns, and only after the settle delay does the home page appear.
    void UnlockByKeys(const char* password) {
        TypeInto(L"login_edit", password);
        Key(kKeyReturn);
        ASSERT_TRUE(WaitUntil([&] { return Page() == Page_Wait; }));
        DeliverRemoval();
        ASSERT_TRUE(WaitForReturn());
        Advance(CMainWnd::kUnlockSettleMs);
        EXPECT_TRUE(WaitUntil([&] { return Page() == Page_Home; }));
        // The unlocked volume's arrival comes after the home page and must leave the window on it.
        DeliverArrival();
        ASSERT_EQ(Page(), Page_Home);
    }

    Announcements announcements;
};

TEST_F(KeyboardTest, AFailedUnlockIsToldThenTheRightPasswordUnlocksAndChangesByKeys) {
    Attach("abcd1234");
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Listen();
    // A snapshot of the global failure count, so the wait below ends on exactly one new failure.
    const int failures = g_unlockFailures;
    TypeInto(L"login_edit", "abcd1235");
    Key(kKeyReturn);
    ASSERT_TRUE(WaitUntil([&] { return g_unlockFailures == failures + 1; }));
    // The failure updates the labels after the counter changes, so the window is settled before
    // the announcements are checked.
    Settle();
    EXPECT_TRUE(announcements.Heard(LookupText(L"Pwd_Err_PwdErr")));
    EXPECT_TRUE(announcements.Heard(Text(L"login_tip"))) << "the hint line";

    UnlockByKeys("abcd1234");
    EXPECT_TRUE(
        announcements.Heard(Describe(*Control(L"Page_Home"), &AccessibleControls::Instance()).name))
        << "the page's title when the page changes";

    // Settings, then the change of password; Tab only cycles the edits there and Enter saves.
    Press(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOn);
    Press(L"btn_manager_changePwd");
    ASSERT_EQ(Page(), Page_ModifyPwd);
    // Each TypeInto tabs to its own edit, so the three fields are filled in the order they are
    // reached.
    TypeInto(L"modify_Old_edit", "abcd1234");
    TypeInto(L"modify_first_edit", "qwer5678");
    TypeInto(L"modify_sec_edit", "qwer5678");
    Key(kKeyReturn);
    // The test passes only once the simulated drive itself accepts the new password.
    EXPECT_TRUE(WaitUntil([&] { return sim::PasswordMatches(Drive(), "qwer5678"); }));
}

TEST_F(KeyboardTest, AFingerIsEnrolledByKeysAndEachPercentageIsAnnounced) {
    Attach("secret");
    Start();
    UnlockByKeys("secret");
    Press(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOn);
    // Turning on fingerprints first goes through the password check page.
    Press(L"Btn_SafeFP_mode");
    ASSERT_EQ(Page(), Page_CheckPwd);
    TypeInto(L"Check_edit", "secret");
    Key(kKeyReturn);
    ASSERT_TRUE(WaitUntil([&] { return Page() == Page_AddFpStart; }));
    // Listening starts here, so the unlock and the menu pages add nothing to what is heard.
    Listen();
    Press(L"btn_startAddFP");
    ASSERT_EQ(Page(), Page_AddFpScan);
    // Each capture tells its percentage and the lift tip, each lift the tip to touch again.
    for (int touch = 1; touch <= kEnrollCaptures; ++touch) {
        // Clearing the list for each capture means Heard only sees this capture's phrases.
        announcements.heard.clear();
        Touch("thumb");
        if (touch == kEnrollCaptures)
            break; // the worker enrolls on this capture
        const std::wstring percent = EnrollStepLookFor(touch).percent;
        EXPECT_TRUE(AdvanceUntil([&] {
            return announcements.Heard(percent) &&
                   announcements.Heard(LookupText(L"Fp_SetUp_NoteLift"));
        })) << touch;
        announcements.heard.clear();
        Lift();
        EXPECT_TRUE(AdvanceUntil([&] {
            return announcements.Heard(LookupText(L"Fp_SetUp_NoteDown"));
        })) << touch;
    }
    EXPECT_TRUE(AdvanceUntil([&] { return Page() == Page_AddFpDone; }));
    Lift();
    EXPECT_TRUE(announcements.Heard(
        Describe(*Control(L"Page_AddFpDone"), &AccessibleControls::Instance()).name));
    // A completed enrolment leaves exactly one fingerprint on the current drive.
    EXPECT_EQ(W().manager->ListFingerprints(W().currentDrive).size(), 1u);
}

TEST_F(KeyboardTest, TheMoreMenuOpensFromTheKeyboardAndSwitchesToDarkMode) {
    // The window starts in light mode, so the switch to dark is visible.
    UseDisplayMode(false);
    Attach();
    Start();
    Press(L"aboutbtn");
    CMenuWnd* menu = W().OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The menu opens with its first item focused. Three Down presses move the focus from
    // Menu_Test1 to Menu_Test4.
    EXPECT_EQ(menu->GetPaintManager()->GetFocus(), menu->FindMenuElement(L"Menu_Test1"));
    for (int i = 0; i < 3; ++i)
        TestDriver::PressKey(*menu, kKeyDown);
    Settle();
    EXPECT_EQ(menu->GetPaintManager()->GetFocus(), menu->FindMenuElement(L"Menu_Test4"));
    TestDriver::PressKey(*menu, kKeyReturn);
    Settle();
    EXPECT_TRUE(W().IsDarkMode());
    // Choosing an item closes the menu.
    EXPECT_EQ(W().OpenMenu(), nullptr);

    // Escape closes it again without choosing.
    Press(L"aboutbtn");
    menu = W().OpenMenu();
    ASSERT_NE(menu, nullptr);
    TestDriver::PressKey(*menu, kKeyEscape);
    Settle();
    // The test polls until the menu is gone instead of checking once.
    EXPECT_TRUE(WaitUntil([&] { return W().OpenMenu() == nullptr; }));
    // Escape chose nothing, so the mode set earlier stays.
    EXPECT_TRUE(W().IsDarkMode());
}

} // namespace
