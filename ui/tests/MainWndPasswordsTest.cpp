// The password pages from the window, typed and clicked by control name against the simulated
// drive: a person's journey from no password to a password and back, the forgotten password,
// the input rules, the refusals the drive may answer with, the settings switches, safe removal
// and the keyboard.
//
// KELMORA_SHOTS_DIR=<folder> saves the window at each step of the journeys as PNG files.
#include "WindowFixture.h"
#include "platform/Environment.h"
#include "platform/TextCodec.h"
#include "shell/TextFormat.h"
#include "sim/SimControl.h"
#include "sim/SimState.h"
#include "sim/SimStore.h"
#include "ui/PageIds.h"
#include "uilib/CEditUI.h"
#include "uilib/COptionUI.h"
#include "uilib/DesktopServices.h"
#include "uilib/TestDriver.h"

namespace {

// Helpers shared by all the password tests. They read and change the simulated drives through the
// sim store, arm drive faults, feed text into named edits as typing, pasting or key presses, step
// the test clock, wait for the chip reset that the password workers trigger, and can save
// screenshots.
class MainWndPasswordsTest : public ui_test::WindowTest {
protected:
    // Takes a fresh snapshot and returns a copy of the drive, so later changes in the store do not
    // alter the returned value. An unknown id gives a default-constructed drive rather than
    // stopping the test. A failed snapshot is only recorded as a non-fatal failure.
    sim::Drive Drive(int id) {
        sim::State state;
        EXPECT_TRUE(sim::Snapshot(state));
        sim::Drive* drive = state.Find(id);
        return drive ? *drive : sim::Drive{};
    }
    // Applies `change` inside one store transaction. The lambda answers whether a drive with that
    // id existed, and the assertion requires the transaction to succeed, so an unknown id fails
    // the test instead of being skipped silently.
    void Change(int id, const std::function<void(sim::Drive&)>& change) {
        ASSERT_TRUE(sim::Transact([&](sim::State& state) {
            sim::Drive* drive = state.Find(id);
            if (drive)
                change(*drive);
            return drive != nullptr;
        }));
    }
    // A drive with a password that has been unlocked.
    int AttachUnlocked(const std::string& password) {
        // A plain Attach with a password leaves the drive locked (such tests start on the unlock
        // page), so the lock flag is cleared afterwards through the store.
        const int id = Attach(password);
        Change(id, [](sim::Drive& d) { d.locked = false; });
        return id;
    }
    void Fault(int id, const char* kind) {
        std::string error;
        // On failure the simulator's error text is streamed into the assertion message.
        ASSERT_TRUE(sim::SetFault(id, kind, 1, &error)) << error;
    }
    // Whether the drive takes this password (it must be unlocked to say).
    bool PasswordIs(const std::string& password) {
        // Passes the same password as old and new. A right password leaves the drive as it was,
        // and any other result than 1 counts as refused. It acts on the window's current drive,
        // not on a given id.
        return W().manager->ChangePassword(password, password, W().currentDrive) == 1;
    }

    // Null when the named control is missing or is not an edit. Several tests dereference the
    // result directly and so rely on the name existing.
    CEditUI* Edit(const wchar_t* name) { return dynamic_cast<CEditUI*>(Control(name)); }
    bool Focused(const wchar_t* name) {
        CControlUI* control = Control(name);
        return control && control->IsFocused();
    }
    // The edit is focused first because the driver pastes into the window and the focused field
    // receives it. Settle runs before returning so that checks see the field after the paste.
    void Paste(const wchar_t* name, std::string_view text) {
        CEditUI* edit = Edit(name);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        // The UTF-8 text is widened first, so multi-byte sequences arrive as single characters.
        uilib::TestDriver::Paste(W(), platform::Utf8ToWide(text));
        Settle();
    }
    // A character without a key of its own, as an input method delivers it.
    void TypeCharacter(const wchar_t* name, std::wstring_view character) {
        CEditUI* edit = Edit(name);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        uilib::TestDriver::Type(W(), character);
        Settle();
    }
    // Clears the field with key presses rather than SetText, so the window's own change handling
    // sees the field go empty. The confirm-button test depends on this.
    void Empty(const wchar_t* name) {
        CEditUI* edit = Edit(name);
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        uilib::TestDriver::PressKey(W(), 'A', false, true);
        uilib::TestDriver::PressKey(W(), VK_DELETE);
        Settle();
    }
    // The caret in the native field of the edit (which must have the focus).
    int Caret(const wchar_t* name) {
        // -1 when the edit lacks focus, since the driver reads the caret of the native field. A
        // lost focus therefore fails distinctly from a wrong position.
        return Focused(name) ? uilib::TestDriver::FieldCaret(W()) : -1;
    }

    // Moves time a second at a time until `condition` holds; false after `limitMs`.
    bool AdvanceUntil(const std::function<bool()>& condition, uint64_t limitMs) {
        for (uint64_t moved = 0; moved < limitMs; moved += 1000) {
            if (condition())
                return true;
            Advance(1000);
        }
        return condition();
    }

    // The drive left the bus for its chip reset and came back: what the system broadcasts.
    void DeliverReset() {
        // Removal comes first, and the arrival is delivered only once the drive is back, so the
        // window finds it on the bus. Because ASSERT inside a void helper only returns from the
        // helper, callers go on after a failed wait.
        DeliverRemoval();
        ASSERT_TRUE(WaitForReturn()); // the simulated drive comes back on its own time
        DeliverArrival();
    }
    // A chip reset lifts whatever rests on the sensor, so a finger placed before a password
    // worker starts tells when the worker's reset has come.
    void RestFingerOnSensor(int drive) {
        std::string error;
        // The finger is named "probe". WaitForReset watches for it to vanish as the sign that the
        // chip reset happened.
        ASSERT_TRUE(sim::Touch("probe", drive, &error)) << error;
    }
    // Until that reset has come, the drive is back on the bus and what the worker handed to the
    // window before the reset has run.
    bool WaitForReset(int drive) {
        // Both conditions are needed: the finger gone shows that the reset happened, and the bus
        // being On shows that the drive has returned from it.
        const bool reset = WaitUntil([&] {
            sim::Transact([](sim::State&) { return false; }); // brings due returns up to date
            const sim::Drive d = Drive(drive);
            return d.finger.empty() && d.bus == sim::Bus::On;
        });
        // Settle runs even after a timeout, so the window's queue is processed whatever is
        // returned.
        Settle();
        return reset;
    }

    void Shot(const std::string& step) {
        const auto dir = platform::GetEnv("KELMORA_SHOTS_DIR");
        // With the variable unset or empty, or with no window, nothing is written, so ordinary
        // runs produce no files.
        if (!dir || dir->empty() || !Window())
            return;
        // The name is cut at the first dot. For a language file en.lng and step "05-locked" the
        // file is <dir>/en-05-locked.png. A name without a dot is kept whole, because find returns
        // npos and substr then takes everything.
        const std::wstring language = LanguageFile().substr(0, LanguageFile().find(L'.'));
        const std::string name = *dir + "/" + platform::WideToUtf8(language) + "-" + step + ".png";
        EXPECT_TRUE(uilib::TestDriver::Grab(W(), name)) << name;
    }
};

// --- A person's journey ---------------------------------------------------------------------

class PasswordJourneyTest : public MainWndPasswordsTest,
                            public ::testing::WithParamInterface<LanguageCode> {
protected:
    // Volume size in bytes. The free figure is size minus used: with 200000000000 used,
    // 300107862016 bytes must appear formatted on the home page.
    static constexpr uint64_t kVolumeSize = 500107862016;

    // Unlocks from the unlock page: the wait page while the drive re-mounts its volume (the
    // system's removal and arrival), and five seconds after the unlock timer 5 reads the
    // volume's figures afresh (`used` by then).
    void Unlock(int drive, std::string_view password, uint64_t used) {
        Type(L"login_edit", password);
        Click(L"login_btn");
        ASSERT_TRUE(WaitUntil([&] { return Page() == Page_Wait; }));
        // The lock flag is already cleared when the wait page shows, before the system's removal
        // and arrival are delivered.
        EXPECT_FALSE(Drive(drive).locked);
        Shot("07-unlocking");
        DeliverReset();
        // The new figures are set after the reset and before the timer runs, so the timer's read
        // sees `used` rather than the earlier value.
        SetVolume(drive, kVolumeSize, used);
        Advance(5000); // timer 5 has run by its end
        EXPECT_EQ(Page(), Page_Home);
        ExpectFigures(used);
    }
    // The home page's figures, from the simulated volume. Windows reads the system's own volume
    // of the drive letter instead, which the simulated table does not reach.
    void ExpectFigures([[maybe_unused]] uint64_t used) {
#ifndef _WIN32
        // find is used instead of equality because the labels may hold more than the formatted
        // size. Callers keep `used` below the size, so the subtraction cannot wrap.
        const std::wstring free = FormatSize(static_cast<int64_t>(kVolumeSize - used));
        EXPECT_NE(Text(L"UsedSize").find(free), std::wstring::npos)
            << platform::WideToUtf8(Text(L"UsedSize"));
        EXPECT_NE(Text(L"TotalSize").find(FormatSize(kVolumeSize)), std::wstring::npos)
            << platform::WideToUtf8(Text(L"TotalSize"));
#endif
    }
};

// One drive goes through setting a password, three wrong unlocks, a right unlock, a change, a
// replug, a removal and the settings page once more. The checks at each step are in the language
// given by the parameter.
TEST_P(PasswordJourneyTest, SetUnlockChangeAndRemoveThePassword) {
    UseLanguage(GetParam());
    const int drive = Attach();
    SetVolume(drive, kVolumeSize, 120000000000);
    Start();
    ASSERT_EQ(Page(), Page_Home);
    Shot("01-home-no-password");

    Click(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOff);
    Shot("02-settings-off");
    Click(L"Btn_manage_setPwd");
    ASSERT_EQ(Page(), Page_AddPwd);
    Type(L"add_first_edit", "abcd1234");
    Type(L"add_sec_edit", "abcd1234");
    Type(L"add_Tip_edit", "pet");
    EXPECT_TRUE(Enabled(L"add_confirm_btn"));
    Shot("03-add-password");
    // The finger is placed before the click so that WaitForReset can tell the worker's reset from
    // an earlier state.
    RestFingerOnSensor(drive);
    Click(L"add_confirm_btn");
    // The worker shows the wait page, sets the password and the hint and resets the chip.
    ASSERT_TRUE(WaitForReset(drive));
    // pendingWait reads 1 after a set, 2 after a removal and -1 with nothing pending. The confirm
    // button is enabled again when the worker is done.
    ASSERT_TRUE(WaitUntil([&] { return W().pendingWait == 1 && Enabled(L"add_confirm_btn"); }));
    EXPECT_EQ(Page(), Page_Wait);
    Shot("04-wait-after-set");
    EXPECT_TRUE(Drive(drive).HasPassword());
    EXPECT_TRUE(Drive(drive).locked) << "the reset brings the drive back locked";
    // The removal alone keeps the wait page. The arrival of a locked drive leads to the unlock
    // page.
    DeliverRemoval();
    EXPECT_EQ(Page(), Page_Wait);
    DeliverArrival();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    EXPECT_TRUE(popups.empty());
    Shot("05-locked");

    // Each wrong try raises g_unlockFailures by one and empties the field. The button is disabled
    // afterwards even though an edit emptied by keys keeps its button elsewhere. The label joins
    // the error text with the stored hint, "pet".
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Type(L"login_edit", "abcd1235");
        Click(L"login_btn");
        ASSERT_TRUE(WaitUntil([&] { return g_unlockFailures == attempt; }));
        Settle();
        EXPECT_EQ(Text(L"login_tip"), LookupText(L"Unlock_Err_Hint") + L"pet");
        EXPECT_TRUE(Visible(L"login_tip"));
        EXPECT_EQ(Text(L"login_tip1"), LookupText(L"Pwd_Err_PwdErr"));
        EXPECT_TRUE(Visible(L"login_tip1"));
        EXPECT_EQ(Text(L"login_edit"), L"");
        EXPECT_FALSE(Enabled(L"login_btn"));
    }
    Shot("06-wrong-password");
    // The used figure changes here (120 to 200 billion bytes), so the home figures prove that the
    // volume was read again after the unlock.
    Unlock(drive, "abcd1234", 200000000000);
    ASSERT_EQ(Page(), Page_Home);
    Shot("08-home-unlocked");

    Click(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOn);
    Shot("09-settings-on");
    Click(L"btn_manager_changePwd");
    ASSERT_EQ(Page(), Page_ModifyPwd);
    Type(L"modify_Old_edit", "abcd1234");
    Type(L"modify_first_edit", "qwer5678");
    Type(L"modify_sec_edit", "qwer5678");
    Type(L"modify_Tip_edit", "dog");
    Shot("10-change-password");
    Click(L"confirm_btn");
    EXPECT_EQ(Page(), Page_SecurityOn);
    ASSERT_EQ(PopupsWith(L"Pwd_Modify_Success"), 1);
    EXPECT_EQ(popups.back().title, L"");
    // Only the new-password and hint fields are cleared after a change, so a further change can
    // reuse the old entry.
    EXPECT_EQ(Text(L"modify_Old_edit"), L"abcd1234") << "the old password stays in its field";
    for (const wchar_t* emptied : {L"modify_first_edit", L"modify_sec_edit", L"modify_Tip_edit"})
        EXPECT_EQ(Text(emptied), L"") << platform::WideToUtf8(emptied);
    // The check runs against the drive now unlocked, which accepts only the new password.
    EXPECT_TRUE(PasswordIs("qwer5678"));

    // A replug is modelled as Detach with the system's removal, then Plug, a wait for the drive's
    // return and the arrival.
    Detach(drive); // unplugged and plugged again: locked with the new password
    DeliverRemoval();
    Plug(drive);
    ASSERT_TRUE(WaitForReturn(drive));
    DeliverArrival();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Type(L"login_edit", "abcd1234");
    Click(L"login_btn");
    // The counter restarts at a successful unlock, so one failure reads 1 here. The hint shown is
    // now the changed one.
    ASSERT_TRUE(WaitUntil([&] { return g_unlockFailures == 1; }));
    Settle();
    EXPECT_EQ(Text(L"login_tip"), LookupText(L"Unlock_Err_Hint") + L"dog");
    Unlock(drive, "qwer5678", 300000000000);
    ASSERT_EQ(Page(), Page_Home);

    Click(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOn);
    Click(L"Btn_SafePwd_mode");
    ASSERT_EQ(Page(), Page_DeletePwd);
    Type(L"delete_edit", "qwer5678");
    Shot("11-remove-password");
    RestFingerOnSensor(drive);
    Click(L"delete_confirm_btn");
    ASSERT_TRUE(WaitForReset(drive));
    // 2 marks the wait after a removal, as opposed to 1 after a set.
    ASSERT_EQ(W().pendingWait, 2);
    EXPECT_EQ(Page(), Page_Wait);
    // The password is already gone before the reset is delivered. With no password, the return
    // leads to the home page instead of the unlock page.
    EXPECT_FALSE(Drive(drive).HasPassword());
    DeliverReset();
    ASSERT_EQ(Page(), Page_Home);
    Click(L"Btn_Encrypt");
    EXPECT_EQ(Page(), Page_SecurityOff);
    Shot("12-settings-off-again");
    // Setting and removing show no popup, so the change's popup is the only one in the list.
    EXPECT_EQ(popups.size(), 1u) << "only the change was announced";
}

INSTANTIATE_TEST_SUITE_P(Languages, PasswordJourneyTest,
                         ::testing::Values(LanguageEnglish, LanguageChinese),
                         [](const ::testing::TestParamInfo<LanguageCode>& info) {
                             // Names each instance by its language so that the two runs appear
                             // apart in reports.
                             return info.param == LanguageChinese ? "Chinese" : "English";
                         });

// --- The forgotten password -----------------------------------------------------------------

class ForgottenPasswordTest : public MainWndPasswordsTest,
                              public ::testing::WithParamInterface<LanguageCode> {};

// From the unlock page through the forgotten-password erase. The drive's templates, fingerprint
// switch, label and used bytes are filled first, so that each one can be seen wiped afterwards.
TEST_P(ForgottenPasswordTest, EraseAndFormatBringsBackAnEmptyDriveWithoutPassword) {
    UseLanguage(GetParam());
    const int drive = Attach("secret1");
    Change(drive, [](sim::Drive& d) {
        d.templates = {{1, "thumb"}, {2, "index"}};
        d.fingerprintFunction = true;
        d.label = "MY FILES";
        d.used = 1000000000;
    });
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Click(L"lost_passwd_btn");
    ASSERT_EQ(Page(), Page_ForgetPwd);
    Shot("21-forgot");
    Click(L"formatting_btn");
    ASSERT_EQ(Page(), Page_FormatWarning);
    Shot("22-warning");
    Click(L"warning_btn");
    // Both buttons stay disabled while the erase runs, so the window can be neither erased twice
    // nor closed meanwhile.
    EXPECT_FALSE(Enabled(L"warning_btn"));
    EXPECT_FALSE(Enabled(L"closebtn"));
    DeliverRemoval(); // the chip reset
    EXPECT_EQ(Page(), Page_Wait);
    Shot("23-erasing");
    // The worker waits on the clock for the drive's return, then looks for the system's offer
    // to format the new volume for about ten seconds, then reports.
    ASSERT_TRUE(WaitUntil([&] { return windowClock->Sleeping() >= 2; }))
        << "the watchdog and the worker";
    // Time moves only after both sleepers wait on the clock, so each step wakes them. 60 seconds
    // leaves room for the ten-second format search.
    ASSERT_TRUE(AdvanceUntil([&] { return Enabled(L"warning_btn"); }, 60000));
    EXPECT_TRUE(Enabled(L"closebtn"));
    EXPECT_EQ(Page(), Page_Home);
    Shot("24-home-after-reset");
    const sim::Drive after = Drive(drive);
    EXPECT_FALSE(after.HasPassword());
    // The erase leaves a freshly formatted exFAT volume with a new label, nothing used, no
    // templates and the fingerprint function off.
    EXPECT_EQ(after.fileSystem, "exFAT");
    EXPECT_EQ(after.label, "ZEMO QX100");
    EXPECT_EQ(after.used, 0u);
    EXPECT_TRUE(after.templates.empty());
    EXPECT_FALSE(after.fingerprintFunction);
    EXPECT_TRUE(popups.empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, ForgottenPasswordTest,
                         ::testing::Values(LanguageEnglish, LanguageChinese),
                         [](const ::testing::TestParamInfo<LanguageCode>& info) {
                             return info.param == LanguageChinese ? "Chinese" : "English";
                         });

// An erase refused by the drive shows one popup of kind 1, returns to the unlock page, enables
// both buttons again and keeps the password.
TEST_F(MainWndPasswordsTest, AnEraseTheDriveRefusesIsToldAndEnablesTheButtonsAgain) {
    const int drive = Attach("secret1");
    Fault(drive, "erase-fail");
    Start();
    Click(L"lost_passwd_btn");
    Click(L"formatting_btn");
    Click(L"warning_btn");
    ASSERT_TRUE(WaitUntil([&] { return PopupsWith(L"Format_Faild") == 1; }));
    Settle();
    EXPECT_EQ(popups.back().kind, 1);
    EXPECT_EQ(Page(), Page_PwdUnlock);
    EXPECT_TRUE(Enabled(L"warning_btn"));
    EXPECT_TRUE(Enabled(L"closebtn"));
    EXPECT_TRUE(Drive(drive).HasPassword());
}

// --- Input rules ----------------------------------------------------------------------------

struct PasswordField {
    // Control name of a password edit.
    const wchar_t* edit;
    const wchar_t* button; // enabled by the field's length; null: none
    // Page on which the edit lives. ShowPage is called with it before the edit is used.
    unsigned page;
};
// Every password edit in the window. The repeat fields and the old-password field govern no
// button.
const PasswordField kFields[] = {
    {L"login_edit", L"login_btn", Page_PwdUnlock},
    {L"FP_login_edit", L"FP_login_btn", Page_FpUnlock},
    {L"add_first_edit", L"add_confirm_btn", Page_AddPwd},
    {L"add_sec_edit", nullptr, Page_AddPwd},
    {L"modify_Old_edit", nullptr, Page_ModifyPwd},
    {L"modify_first_edit", L"confirm_btn", Page_ModifyPwd},
    {L"modify_sec_edit", nullptr, Page_ModifyPwd},
    {L"delete_edit", L"delete_confirm_btn", Page_DeletePwd},
    {L"Check_edit", L"btn_Checkconfirm", Page_CheckPwd},
};

// Narrow form of a control name for the assertion messages.
std::string Name(const wchar_t* name) {
    return platform::WideToUtf8(name);
}

// For each password edit: a typed blank and non-ASCII characters are dropped, a tab or blank in
// pasted text is removed with the caret left at the end ("ab" plus pasted "c\td" gives "abcd",
// caret 4), and a 17th character is dropped.
TEST_F(MainWndPasswordsTest, PasswordFieldsKeepPrintableAsciiWithTheCaretAtTheEnd) {
    Start();
    for (const PasswordField& f : kFields) {
        W().ShowPage(f.page);
        // SetText bypasses the filters and clears what earlier pages or loops left.
        Edit(f.edit)->SetText(L"");
        Type(f.edit, "ab");
        Type(f.edit, " ");
        EXPECT_EQ(Text(f.edit), L"ab") << Name(f.edit) << ": a blank";
        TypeCharacter(f.edit, L"\u00e9");
        TypeCharacter(f.edit, L"\u4e2d");
        EXPECT_EQ(Text(f.edit), L"ab") << Name(f.edit) << ": beyond ASCII";
        Paste(f.edit, "c\td");
        EXPECT_EQ(Text(f.edit), L"abcd") << Name(f.edit) << ": a pasted tab";
        EXPECT_EQ(Caret(f.edit), 4) << Name(f.edit);
        Edit(f.edit)->SetText(L"");
        Paste(f.edit, "ab cd");
        EXPECT_EQ(Text(f.edit), L"abcd") << Name(f.edit) << ": a pasted blank";
        EXPECT_EQ(Caret(f.edit), 4) << Name(f.edit);
        Edit(f.edit)->SetText(L"");
        Type(f.edit, "0123456789abcdefg");
        EXPECT_EQ(Text(f.edit), L"0123456789abcdef") << Name(f.edit) << ": a 17th character";
    }
    // Hint fields accept blanks and non-ASCII but hold 16 characters: "my pet" (6), é (1) and "
    // cat and " (9) make 16, and the rest of the typed text is lost.
    for (const wchar_t* hint : {L"add_Tip_edit", L"modify_Tip_edit"}) {
        W().ShowPage(hint == std::wstring(L"add_Tip_edit") ? Page_AddPwd : Page_ModifyPwd);
        Type(hint, "my pet");
        TypeCharacter(hint, L"\u00e9");
        Type(hint, " cat and a dog");
        EXPECT_EQ(Text(hint), L"my pet\u00e9 cat and ") << Name(hint) << ": only limited";
    }
}

// The buttons enable at four characters. An edit emptied by keys keeps its button enabled, and a
// typed blank, which is filtered out, disables it.
TEST_F(MainWndPasswordsTest, ConfirmButtonsFollowTheLengthAndAnEmptiedFieldKeepsItsButton) {
    Start();
    for (const PasswordField& f : kFields) {
        if (!f.button)
            continue;
        W().ShowPage(f.page);
        // The button is disabled first so the checks do not depend on what earlier loops left.
        Control(f.button)->SetEnabled(false);
        Edit(f.edit)->SetText(L"");
        Type(f.edit, "abc");
        EXPECT_FALSE(Enabled(f.button)) << Name(f.edit) << ": 3 characters";
        Type(f.edit, "d");
        EXPECT_TRUE(Enabled(f.button)) << Name(f.edit) << ": 4 characters";
        Empty(f.edit);
        EXPECT_EQ(Text(f.edit), L"");
        EXPECT_TRUE(Enabled(f.button)) << Name(f.edit) << ": emptied";
        Type(f.edit, " ");
        EXPECT_FALSE(Enabled(f.button)) << Name(f.edit) << ": nothing kept of a blank";
    }
}

// A confirm that breaks a rule or meets a wrong password: the label, the focus, and the drive
// untouched.
TEST_F(MainWndPasswordsTest, RuleBreaksAndWrongPasswordsAreToldOnThePage) {
    // Each case gives the page, what to type, the button, the label and text key that must appear,
    // the edit that should get focus and the edit that should be emptied.
    const struct {
        const char* what;
        unsigned page;
        std::vector<std::pair<const wchar_t*, std::string>> typed;
        const wchar_t* button;
        const wchar_t* label;
        const wchar_t* key;
        const wchar_t* focused; // null: focus not asked for
        const wchar_t* emptied; // null: no field is emptied
    } cases[] = {
        {"unequal new entries",
         Page_AddPwd,
         {{L"add_first_edit", "abcd"}, {L"add_sec_edit", "abce"}},
         L"add_confirm_btn",
         L"add_noEqual_tip",
         L"Pwd_Err_NoSame",
         L"add_sec_edit",
         nullptr},
        {"old password of three characters",
         Page_ModifyPwd,
         {{L"modify_Old_edit", "abc"},
          {L"modify_first_edit", "abcd1234"},
          {L"modify_sec_edit", "abcd1234"}},
         L"confirm_btn",
         L"oldPwdErro_tip",
         L"Pwd_Err_Rule",
         L"modify_Old_edit",
         nullptr},
        {"unequal changed entries",
         Page_ModifyPwd,
         {{L"modify_Old_edit", "secret1"},
          {L"modify_first_edit", "abcd1234"},
          {L"modify_sec_edit", "abcd1243"}},
         L"confirm_btn",
         L"noEqual_tip",
         L"Pwd_Err_NoSame",
         L"modify_sec_edit",
         nullptr},
        {"wrong old password",
         Page_ModifyPwd,
         {{L"modify_Old_edit", "secret2"},
          {L"modify_first_edit", "abcd1234"},
          {L"modify_sec_edit", "abcd1234"}},
         L"confirm_btn",
         L"oldPwdErro_tip",
         L"Pwd_Err_PwdErr",
         L"modify_Old_edit",
         L"modify_Old_edit"},
        {"wrong password to remove",
         Page_DeletePwd,
         {{L"delete_edit", "secret2"}},
         L"delete_confirm_btn",
         L"delete_erro_tip",
         L"Pwd_Err_PwdErr",
         L"delete_edit",
         L"delete_edit"},
        {"wrong password to check",
         Page_CheckPwd,
         {{L"Check_edit", "secret2"}},
         L"btn_Checkconfirm",
         L"Check_Errortip",
         L"Pwd_Err_PwdErr",
         nullptr,
         L"Check_edit"},
    };
    AttachUnlocked("secret1");
    Start();
    for (const auto& c : cases) {
        W().ShowPage(c.page);
        // The label is hidden first, so its visibility afterwards proves that this confirm showed
        // it.
        Control(c.label)->SetVisible(false);
        for (const auto& [edit, text] : c.typed) {
            Edit(edit)->SetText(L"");
            Type(edit, text);
        }
        Click(c.button);
        EXPECT_EQ(Page(), c.page) << c.what;
        EXPECT_TRUE(Visible(c.label)) << c.what;
        EXPECT_EQ(Text(c.label), LookupText(c.key)) << c.what;
        if (c.focused) {
            EXPECT_TRUE(Focused(c.focused)) << c.what;
        }
        if (c.emptied) {
            EXPECT_EQ(Text(c.emptied), L"") << c.what;
        }
        // No case may touch the drive or show a popup. The password stays "secret1" throughout.
        EXPECT_TRUE(PasswordIs("secret1")) << c.what;
        EXPECT_TRUE(popups.empty()) << c.what;
    }
}

// After a wrong password to remove, the field is emptied and the button disabled. Three characters
// keep it disabled, and a fourth, "secr", enables it.
TEST_F(MainWndPasswordsTest, AWrongPasswordToRemoveKeepsTheButtonDisabledUntilFourCharacters) {
    AttachUnlocked("secret1");
    Start();
    W().ShowPage(Page_DeletePwd);
    Type(L"delete_edit", "secret2");
    Click(L"delete_confirm_btn");
    ASSERT_EQ(Text(L"delete_edit"), L"");
    EXPECT_FALSE(Enabled(L"delete_confirm_btn"));
    Type(L"delete_edit", "sec");
    EXPECT_FALSE(Enabled(L"delete_confirm_btn"));
    Type(L"delete_edit", "r");
    EXPECT_TRUE(Enabled(L"delete_confirm_btn"));
}

// --- Refusals of the drive ------------------------------------------------------------------

struct RefusalCase {
    const char* fault;
    // Empty means the drive starts without a password. Otherwise it starts unlocked with this one.
    std::string password; // the drive's before (unlocked); empty: none
    unsigned page;
    std::vector<std::pair<const wchar_t*, std::string>> typed;
    const wchar_t* button;
    const wchar_t* key;
};

class RefusalTest : public MainWndPasswordsTest,
                    public ::testing::WithParamInterface<RefusalCase> {};

// The fault is armed before Start, and the page is shown directly. A refusal shows a popup of kind
// 1, leaves the wait state (-1) for the home page and keeps the drive's password state. The drive
// stays unlocked because the chip was not reset.
TEST_P(RefusalTest, IsToldAndLeavesTheWaitPageForThePageOfTheDrivesState) {
    const RefusalCase& c = GetParam();
    const int drive = c.password.empty() ? Attach() : AttachUnlocked(c.password);
    Fault(drive, c.fault);
    Start();
    W().ShowPage(c.page);
    for (const auto& [edit, text] : c.typed)
        Type(edit, text);
    Click(c.button);
    ASSERT_TRUE(WaitUntil([&] { return PopupsWith(c.key) == 1; }));
    Settle();
    EXPECT_EQ(popups.back().kind, 1);
    EXPECT_EQ(Page(), Page_Home) << "the page for the drive's state";
    EXPECT_EQ(W().pendingWait, -1);
    EXPECT_EQ(Drive(drive).HasPassword(), !c.password.empty());
    EXPECT_FALSE(Drive(drive).locked) << "no chip reset";
}

INSTANTIATE_TEST_SUITE_P(Drive, RefusalTest,
                         ::testing::Values(RefusalCase{"setpwd-fail",
                                                       "",
                                                       Page_AddPwd,
                                                       {{L"add_first_edit", "abcd1234"},
                                                        {L"add_sec_edit", "abcd1234"}},
                                                       L"add_confirm_btn",
                                                       L"Pwd_Err_SetFailed"},
                                           RefusalCase{"safemode-fail",
                                                       "secret1",
                                                       Page_DeletePwd,
                                                       {{L"delete_edit", "secret1"}},
                                                       L"delete_confirm_btn",
                                                       L"Pwd_Err_RemoveFailed"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // A drive without a password makes the set case, and one with a
                             // password the removal case.
                             return info.param.password.empty() ? "Set" : "Removal";
                         });

// The hint write fails after the password is set. The worker still resets the chip and ends on the
// wait page, with the hint failure told by popup.
TEST_F(MainWndPasswordsTest, AHintThatCouldNotBeStoredIsToldAndThePasswordStaysSet) {
    const int drive = Attach();
    Start();
    W().ShowPage(Page_AddPwd);
    Type(L"add_first_edit", "abcd1234");
    Type(L"add_sec_edit", "abcd1234");
    Type(L"add_Tip_edit", "pet");
    Fault(drive, "write-fail");
    RestFingerOnSensor(drive);
    Click(L"add_confirm_btn");
    ASSERT_TRUE(WaitForReset(drive));
    ASSERT_TRUE(WaitUntil([&] { return W().pendingWait == 1 && Enabled(L"add_confirm_btn"); }));
    EXPECT_EQ(PopupsWith(L"Pwd_Err_HintFailed"), 1);
    EXPECT_EQ(Page(), Page_Wait);
    EXPECT_TRUE(Drive(drive).HasPassword());
    EXPECT_TRUE(Drive(drive).locked) << "the chip was reset as after any new password";
}

// The change completes within the click, so the popups are checked without waiting. The failed
// hint write replaces the success message, yet the new password is in force.
TEST_F(MainWndPasswordsTest, AChangedPasswordWhoseHintCouldNotBeStoredIsToldInsteadOfSuccess) {
    const int drive = AttachUnlocked("secret1");
    Start();
    W().ShowPage(Page_ModifyPwd);
    Type(L"modify_Old_edit", "secret1");
    Type(L"modify_first_edit", "secret2");
    Type(L"modify_sec_edit", "secret2");
    Fault(drive, "write-fail");
    Click(L"confirm_btn");
    EXPECT_EQ(PopupsWith(L"Pwd_Err_HintFailed"), 1);
    EXPECT_EQ(PopupsWith(L"Pwd_Modify_Success"), 0);
    EXPECT_EQ(Page(), Page_SecurityOn);
    EXPECT_TRUE(PasswordIs("secret2"));
}

// The click is delivered as a notification and the window deleted at once. The worker still sets
// the password and resets the chip, but its popup request reaches no window.
TEST_F(MainWndPasswordsTest, AWindowThatEndsWhileThePasswordWorkerRunsIsLeftAlone) {
    const int drive = Attach();
    Start();
    W().ShowPage(Page_AddPwd);
    Type(L"add_first_edit", "abcd1234");
    Type(L"add_sec_edit", "abcd1234");
    RestFingerOnSensor(drive);
    Fault(drive, "write-fail"); // the worker would also ask for a popup
    Control(L"add_confirm_btn")->SendNotify(L"click");
    delete Window(); // before the worker's first step reaches the window's thread
    ASSERT_TRUE(WaitForReset(drive));
    EXPECT_TRUE(Drive(drive).HasPassword()) << "the drive's part runs to its end";
    EXPECT_TRUE(popups.empty());
}

// --- Security settings ----------------------------------------------------------------------

struct SettingsCase {
    const char* what;
    // Password the drive starts with. Empty means none.
    std::string password;
    bool unlocked;
    int statusByte; // -1: the drive's own
    // Page expected from the three settings buttons.
    unsigned settings;
    // Page expected from the two switch buttons, the set-password and safe-mode buttons.
    unsigned securitySwitch;
};

class SettingsTest : public MainWndPasswordsTest,
                     public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, ButtonsLeadToThePageOfTheDrivesState) {
    const SettingsCase& c = GetParam();
    const int drive = c.unlocked ? AttachUnlocked(c.password) : Attach(c.password);
    Start();
    // The status bytes are changed after Start so that startup still reads the drive's own state.
    if (c.statusByte >= 0) {
        std::string error;
        ASSERT_TRUE(sim::SetStatusBytes(drive, c.statusByte, c.statusByte, &error)) << error;
    }
    const wchar_t* const buttons[] = {L"Btn_Encrypt", L"btn_Checkcancel", L"btn_manageFP_back",
                                      L"Btn_manage_setPwd", L"Btn_SafePwd_mode"};
    for (const wchar_t* button : buttons) {
        W().ShowPage(Page_About); // a status that cannot be read leaves any page as it is
        // The handler is driven by notifying the control directly while the About page is showing.
        W().m_pm.FindControl(button)->SendNotify(L"click");
        // Compares pointers to the array's own entries, which works because `button` walks that
        // same array.
        const bool securitySwitch = button == buttons[3] || button == buttons[4];
        EXPECT_EQ(Page(), securitySwitch ? c.securitySwitch : c.settings) << Name(button);
    }
}

// Without a password the buttons lead to the off page and adding. With one, locked or not, they
// lead to the on page and removal. With the unreadable status every button leaves the About page.
INSTANTIATE_TEST_SUITE_P(
    Status, SettingsTest,
    ::testing::Values(SettingsCase{"no_password", "", false, -1, Page_SecurityOff, Page_AddPwd},
                      SettingsCase{"unlocked", "secret1", true, -1, Page_SecurityOn,
                                   Page_DeletePwd},
                      SettingsCase{"locked", "secret1", false, -1, Page_SecurityOn, Page_DeletePwd},
                      SettingsCase{"unreadable", "", false, 0x77, Page_About, Page_About}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.what; });

// Each switch or manage button goes through the check page. The right password leads to the listed
// page, sets the fingerprint function as listed and empties the check field.
TEST_F(MainWndPasswordsTest, ARightPasswordOnTheCheckPageDoesWhatWasAskedFor) {
    const struct {
        const char* what;
        const wchar_t* button; // on Page_SecurityOn
        bool functionOn;
        bool enrolled;
        unsigned page;
        bool functionAfter;
    } cases[] = {
        {"switch off", L"Btn_SafeFP_mode", true, true, Page_SecurityOn, false},
        {"switch on without fingerprints", L"Btn_SafeFP_mode", false, false, Page_AddFpStart, true},
        {"switch on with fingerprints", L"Btn_SafeFP_mode", false, true, Page_FpList, true},
        {"manage", L"btn_manage_fp", true, true, Page_FpList, true},
    };
    const int drive = AttachUnlocked("secret1");
    Start();
    for (const auto& c : cases) {
        // The function flag is reset in the store and the enrolled list rebuilt each time, so no
        // case inherits the state of the one before.
        Change(drive, [&](sim::Drive& d) { d.fingerprintFunction = c.functionOn; });
        W().fpUsers.clear();
        if (c.enrolled)
            W().fpUsers.push_back(std::make_shared<FingerprintEntry>());
        W().ShowPage(Page_SecurityOn);
        W().m_pm.FindControl(c.button)->SendNotify(L"click");
        ASSERT_EQ(Page(), Page_CheckPwd) << c.what;
        Type(L"Check_edit", "secret1");
        Click(L"btn_Checkconfirm");
        EXPECT_EQ(Page(), c.page) << c.what;
        EXPECT_EQ(Drive(drive).fingerprintFunction, c.functionAfter) << c.what;
        EXPECT_EQ(Text(L"Check_edit"), L"") << c.what;
    }
}

// --- Dispatch -------------------------------------------------------------------------------

TEST_F(MainWndPasswordsTest, EachShowPasswordOptionUnmasksItsOwnEdit) {
    const struct {
        const wchar_t* option;
        const wchar_t* edit;
        unsigned page;
    } cases[] = {
        {L"btn_showpasswd", L"login_edit", Page_PwdUnlock},
        {L"btn_showCheckpasswd", L"Check_edit", Page_CheckPwd},
        {L"btn_FP_showpasswd", L"FP_login_edit", Page_FpUnlock},
        {L"btn_addshowpasswd1", L"add_first_edit", Page_AddPwd},
        {L"btn_addshowpasswd2", L"add_sec_edit", Page_AddPwd},
        {L"btn_showpasswd_Del", L"delete_edit", Page_DeletePwd},
        {L"btn_showpasswd1", L"modify_Old_edit", Page_ModifyPwd},
        {L"btn_showpasswd2", L"modify_first_edit", Page_ModifyPwd},
        {L"btn_showpasswd3", L"modify_sec_edit", Page_ModifyPwd},
    };
    Start();
    for (const auto& c : cases) {
        W().ShowPage(c.page);
        auto* option = dynamic_cast<COptionUI*>(Control(c.option));
        ASSERT_NE(option, nullptr) << Name(c.option);
        option->Selected(false);
        ASSERT_TRUE(Edit(c.edit)->IsPasswordMode()) << Name(c.edit);
        Click(c.option);
        EXPECT_FALSE(Edit(c.edit)->IsPasswordMode()) << Name(c.option);
        for (const auto& other : cases)
            if (other.edit != c.edit) {
                EXPECT_TRUE(Edit(other.edit)->IsPasswordMode())
                    << Name(c.option) << " unmasked " << Name(other.edit);
            }
        Click(c.option);
        EXPECT_TRUE(Edit(c.edit)->IsPasswordMode()) << Name(c.option);
    }
}

struct SafeRemovalCase {
    const char* what;
    int drives;
    // Used as a drive id both when the fault is armed and in the final comparison.
    int refusing; // 0: none; else that drive's number
    const wchar_t* key;
};

class SafeRemovalTest : public MainWndPasswordsTest,
                        public ::testing::WithParamInterface<SafeRemovalCase> {};

// One popup of kind 1 with no title reports the outcome. Every drive except the refusing one ends
// ejected.
TEST_P(SafeRemovalTest, TellsWhetherEveryDriveWasEjected) {
    const SafeRemovalCase& c = GetParam();
    std::vector<int> ids;
    for (int i = 0; i < c.drives; ++i)
        ids.push_back(Attach());
    if (c.refusing)
        Fault(c.refusing, "eject-fail");
    answers = {0}; // the second drive's not-supported alert, dismissed
    Start();
    // Cleared after Start so that only the popup of the safe removal is counted.
    popups.clear();
    Click(L"safeRemove");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(c.key));
    EXPECT_EQ(popups[0].kind, 1);
    EXPECT_EQ(popups[0].title, L"");
    for (int id : ids)
        EXPECT_EQ(Drive(id).bus == sim::Bus::Ejected, id != c.refusing) << id;
}

// Without a drive nothing is asked of the bridge, which would answer 0 (not removed) then.
INSTANTIATE_TEST_SUITE_P(
    Drives, SafeRemovalTest,
    ::testing::Values(SafeRemovalCase{"none", 0, 0, L"OtherAlert_RemoveSafely"},
                      SafeRemovalCase{"all_ejected", 2, 0, L"OtherAlert_RemoveSafely"},
                      SafeRemovalCase{"one_refusing", 2, 2, L"OtherAlert_FailedRemoveInUse"}),
    [](const ::testing::TestParamInfo<SafeRemovalCase>& info) { return info.param.what; });

// The item is a free-standing control named like a list entry. Tag 5 matches no listed drive:
// currentIndex takes 5 but currentDrive keeps the marker -7. Tag 0 selects the first listed
// drive's index.
TEST_F(MainWndPasswordsTest, ADriveItemBecomesTheCurrentDriveWhenItsTagIsListed) {
    Attach();
    Start();
    CControlUI item;
    item.SetName(L"DeviceItem");
    for (const uintptr_t tag : {uintptr_t{5}, uintptr_t{0}}) {
        W().currentDrive = -7;
        item.SetTag(tag);
        TNotifyUI msg;
        msg.type = L"itemclick";
        msg.sender = &item;
        W().Notify(msg);
        EXPECT_EQ(W().currentIndex, static_cast<int>(tag));
        EXPECT_EQ(W().currentDrive, tag == 0 ? W().driveList[0]->index : -7) << tag;
    }
    EXPECT_EQ(Page(), Page_Home);
}

// --- Keyboard -------------------------------------------------------------------------------

TEST_F(MainWndPasswordsTest, EnterAndClickEachStartExactlyOneUnlock) {
    // Enter starts one unlock although it arrives twice. After two failures the emptied field has
    // its button disabled and Enter does nothing. With the right password Enter reaches the wait
    // page, and the counter restarts at 0.
    Attach("secret1");
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    Type(L"login_edit", "secret2");
    PressKey(L"login_edit", VK_RETURN); // seen as key-down and as character
    ASSERT_TRUE(WaitUntil([&] { return g_unlockFailures >= 1; }));
    Settle();
    EXPECT_EQ(g_unlockFailures, 1);
    Type(L"login_edit", "secret2");
    Click(L"login_btn");
    ASSERT_TRUE(WaitUntil([&] { return g_unlockFailures >= 2; }));
    Settle();
    EXPECT_EQ(g_unlockFailures, 2);
    PressKey(L"login_edit", VK_RETURN); // the button is disabled: nothing starts
    Settle();
    EXPECT_EQ(g_unlockFailures, 2);
    Type(L"login_edit", "secret1");
    PressKey(L"login_edit", VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return Page() == Page_Wait; }));
    EXPECT_EQ(g_unlockFailures, 0);
}

// The step index wraps with `%`: on the add page steps 1, 2 and 3 expect edits 1, 2 and 0, so the
// last Tab returns to the first field.
TEST_F(MainWndPasswordsTest, TabCyclesTheEditsOfTheTwoPasswordPagesOnly) {
    const struct {
        unsigned page;
        std::vector<const wchar_t*> cycle;
    } cases[] = {
        {Page_ModifyPwd,
         {L"modify_Old_edit", L"modify_first_edit", L"modify_sec_edit", L"modify_Tip_edit"}},
        {Page_AddPwd, {L"add_first_edit", L"add_sec_edit", L"add_Tip_edit"}},
    };
    Start();
    for (const auto& c : cases) {
        W().ShowPage(c.page);
        Control(c.cycle[0])->SetFocus();
        for (size_t step = 1; step <= c.cycle.size(); ++step) {
            uilib::TestDriver::PressKey(W(), VK_TAB);
            Settle();
            const wchar_t* expected = c.cycle[step % c.cycle.size()];
            EXPECT_TRUE(Focused(expected)) << Name(expected) << " after " << step << " Tab";
        }
    }
    // Elsewhere Tab goes on along the page's controls (the library's chain, not Qt's).
    W().ShowPage(Page_PwdUnlock);
    Control(L"login_edit")->SetFocus();
    uilib::TestDriver::PressKey(W(), VK_TAB);
    Settle();
    EXPECT_TRUE(Focused(L"btn_showpasswd"));
}

// Enter confirms from each page's edit. On the change page only the repetition confirms; "abc"
// breaks the length rule, so the label shows whether the confirm ran.
TEST_F(MainWndPasswordsTest, EnterConfirmsThePageWhoseEditHasTheFocus) {
    AttachUnlocked("secret1");
    Start();
    // Add page: Enter in the repetition with unequal entries tells so.
    W().ShowPage(Page_AddPwd);
    Type(L"add_first_edit", "abcd");
    Type(L"add_sec_edit", "abce");
    PressKey(L"add_sec_edit", VK_RETURN);
    EXPECT_TRUE(Visible(L"add_noEqual_tip"));
    // Change page: the character route confirms from the repetition even with the button
    // disabled; from the first field it does not.
    W().ShowPage(Page_ModifyPwd);
    Type(L"modify_Old_edit", "abc");
    // The button is disabled and the label hidden first, so the label can only appear through the
    // Enter route.
    Control(L"confirm_btn")->SetEnabled(false);
    Control(L"oldPwdErro_tip")->SetVisible(false);
    PressKey(L"modify_first_edit", VK_RETURN);
    EXPECT_FALSE(Visible(L"oldPwdErro_tip"));
    PressKey(L"modify_sec_edit", VK_RETURN);
    EXPECT_TRUE(Visible(L"oldPwdErro_tip"));
    // Remove and check pages: a wrong password is told.
    W().ShowPage(Page_DeletePwd);
    Type(L"delete_edit", "secret2");
    PressKey(L"delete_edit", VK_RETURN);
    EXPECT_TRUE(Visible(L"delete_erro_tip"));
    W().ShowPage(Page_CheckPwd);
    Type(L"Check_edit", "secret2");
    PressKey(L"Check_edit", VK_RETURN);
    EXPECT_TRUE(Visible(L"Check_Errortip"));
    // The wrong entries on both pages left the drive's password as it was.
    EXPECT_TRUE(PasswordIs("secret1"));
    // Escape leaves the window as it is.
    PressKey(L"Check_edit", VK_ESCAPE);
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(Page(), Page_CheckPwd);
}

} // namespace
