// The page router over the program's own skin: every page's rows in both display modes, what
// entering a page resets, the version texts, the security switches and the saved display mode.
#include "TestCertificates.h"
#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "UpdateTestServer.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "platform/TextCodec.h"
#include "shell/Language.h"
#include "sim/SimControl.h"
#include "ui/CMainWnd.h"
#include "ui/PageIds.h"
#include "ui/PageLooks.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CListUI.h"
#include "uilib/COptionUI.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/TestDriver.h"
#ifndef _WIN32
#include "uilib/qt/QtWindow.h"

#include <QLineEdit>
#endif

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Whether `control` lies inside `ancestor` (not itself).
bool IsWithin(const CControlUI* control, const CControlUI* ancestor) {
    // The walk starts at the parent, so a control is never within itself. A null control is within
    // nothing.
    for (const CControlUI* c = control ? control->GetParent() : nullptr; c; c = c->GetParent())
        if (c == ancestor)
            return true;
    return false;
}

std::string Narrow(const std::wstring& text) {
    // Converts wide texts to UTF-8, so that gtest's failure messages print them readably.
    return platform::WideToUtf8(text);
}

// What a test reads back from a control, as text so that one table holds colours and images.
enum class Field {
    // Fields read from every control; the ones further down exist only on edits, lists, buttons or
    // options.
    TextColor,
    DisabledTextColor,
    BkColor,
    NativeEditBkColor,
    SelectedItemBkColor,
    HotItemBkColor,
    BkImage,
    ForeImage,
    NormalImage,
    PushedImage,
    DisabledImage,
    SelectedImage,
};
// Same order as the enum. kFieldNames is indexed by int(field), so a new Field needs a matching
// entry here and there, in place.
constexpr Field kAllFields[] = {
    Field::TextColor,         Field::DisabledTextColor,   Field::BkColor,
    Field::NativeEditBkColor, Field::SelectedItemBkColor, Field::HotItemBkColor,
    Field::BkImage,           Field::ForeImage,           Field::NormalImage,
    Field::PushedImage,       Field::DisabledImage,       Field::SelectedImage};
const char* const kFieldNames[] = {
    "text colour",          "disabled text colour", "background colour", "native edit colour",
    "selected item colour", "hot item colour",      "background image",  "fore image",
    "normal image",         "pushed image",         "disabled image",    "selected image"};

std::wstring Hex(uint32_t argb) {
    // Always eight upper-case hex digits, zero padded: 0x26FFFFFF gives "26FFFFFF", and 0xFF gives
    // "000000FF".
    wchar_t text[16];
    swprintf(text, 16, L"%08X", argb);
    return text;
}

// The field's value; nullopt when the control is not of a class that has it.
std::optional<std::wstring> Read(CControlUI* control, Field field) {
    // Each cast is null when the control is not of that class. That null makes the class-specific
    // fields below return nullopt instead of a value.
    auto* button = dynamic_cast<CButtonUI*>(control);
    auto* option = dynamic_cast<COptionUI*>(control);
    auto* edit = dynamic_cast<CEditUI*>(control);
    auto* list = dynamic_cast<CListUI*>(control);
    switch (field) {
    case Field::TextColor:
        return Hex(control->GetTextColor());
    case Field::DisabledTextColor:
        return Hex(control->GetDisabledTextColor());
    case Field::BkColor:
        return Hex(control->GetBkColor());
    case Field::BkImage:
        return control->GetBkImage();
    case Field::ForeImage:
        return control->GetForeImage();
    case Field::NativeEditBkColor:
        return edit ? std::optional(Hex(edit->GetNativeEditBkColor())) : std::nullopt;
    case Field::SelectedItemBkColor:
        return list ? std::optional(Hex(list->GetSelectedItemBkColor())) : std::nullopt;
    case Field::HotItemBkColor:
        return list ? std::optional(Hex(list->GetHotItemBkColor())) : std::nullopt;
    case Field::NormalImage:
        return button ? std::optional(button->GetNormalImage()) : std::nullopt;
    case Field::PushedImage:
        return button ? std::optional(button->GetPushedImage()) : std::nullopt;
    case Field::DisabledImage:
        return button ? std::optional(button->GetDisabledImage()) : std::nullopt;
    case Field::SelectedImage:
        return option ? std::optional(option->GetSelectedImage()) : std::nullopt;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

// The fields a look sets, with their values as Read gives them.
std::vector<std::pair<Field, std::wstring>> Expected(const Look& look) {
    // Only engaged colours and non-null images go in, so a field that a look leaves unset is not
    // checked at all.
    std::vector<std::pair<Field, std::wstring>> out;
    auto colour = [&](Field field, const std::optional<uint32_t>& value) {
        if (value)
            out.emplace_back(field, Hex(*value));
    };
    auto image = [&](Field field, const wchar_t* value) {
        if (value)
            out.emplace_back(field, value);
    };
    colour(Field::TextColor, look.textColor);
    colour(Field::DisabledTextColor, look.disabledTextColor);
    colour(Field::BkColor, look.bkColor);
    colour(Field::NativeEditBkColor, look.nativeEditBkColor);
    colour(Field::SelectedItemBkColor, look.listItemBkColor);
    // A look has a single list item colour, which is expected in both the selected-item and
    // hot-item backgrounds.
    colour(Field::HotItemBkColor, look.listItemBkColor);
    image(Field::BkImage, look.bkImage);
    image(Field::ForeImage, look.foreImage);
    image(Field::NormalImage, look.normalImage);
    image(Field::PushedImage, look.pushedImage);
    image(Field::DisabledImage, look.disabledImage);
    image(Field::SelectedImage, look.selectedImage);
    return out;
}

// Runs a real main window on the program's skin. Pages are switched by calling the router
// directly, with no message loop.
class PageRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PROGRAM_SKIN();
        window = NewWindow();
    }
    void TearDown() override {
        delete window; // never closed: no final message, so the display mode is not saved
        // The window is deleted first, so that its manager pointer into diskManager is gone before
        // the manager is destroyed.
        diskManager.reset();
        ReleaseProcessDiskManagerForTests();
        std::string error;
        EXPECT_TRUE(sim::ClearAll(&error)) << error; // later tests start without drives
    }

    static CMainWnd* NewWindow() {
        auto* created = new CMainWnd;
        // A top-level dialog-style window, created but never shown or run.
        created->Create(nullptr, L"main", UI_WNDSTYLE_DIALOG, 0);
        return created;
    }

    // Looks the name up in the window's paint manager; null when the layout has no such control.
    CControlUI* Find(const wchar_t* name) const { return window->m_pm.FindControl(name); }
    template <class T> T* Find(const wchar_t* name) const { return dynamic_cast<T*>(Find(name)); }
    std::wstring Value(const wchar_t* name, Field field) const {
        CControlUI* control = Find(name);
        // "(missing)" and "(none)" are not valid colours or image names, so a missing control or
        // field fails the comparison with a readable value.
        return control ? Read(control, field).value_or(L"(none)") : L"(missing)";
    }

    // A drive of the simulated bridge without password, as the window's current drive.
    void AttachDrive(bool fingerprintFunctionOn) {
        // Back on the bus at the next look, as the stand-in suites have it, whatever ran before.
        platform::SetEnv("KELMORA_SIM_RESET_MS", "0");
        std::string error;
        ASSERT_TRUE(sim::ClearAll(&error)) << error;
        // sim::Attach returns 0 on failure and fills `error`.
        ASSERT_NE(sim::Attach("", "", &error), 0) << error;
        // The manager is bound to the window's handle, which is needed before it can list drives.
        diskManager = std::make_unique<DiskManager>(window->GetHWND());
        ASSERT_TRUE(diskManager->IsBound()) << "the stand-in library is not beside the tests";
        ListDrives();
        // Sets the drive's fingerprint function while it is still open, so the security switches
        // later read it through the manager.
        ASSERT_EQ(diskManager->SetFingerprintFunction(fingerprintFunctionOn ? 1 : 0,
                                                      window->currentDrive),
                  0);
        // Installed last, so the window sees a manager only once the drive and its fingerprint
        // setting are in place.
        window->manager = diskManager.get();
    }
    void ListDrives() {
        std::vector<std::unique_ptr<DriveEntry>> drives;
        diskManager->ListDrives(drives);
        // Exactly one drive, since the simulator was cleared just before. Its index becomes the
        // window's current drive.
        ASSERT_EQ(drives.size(), 1u);
        window->currentDrive = drives[0]->index;
    }

    CMainWnd* window = nullptr;
    std::unique_ptr<DiskManager> diskManager;
};

TEST_F(PageRouterTest, EveryRowOfEveryPageInBothDisplayModes) {
    auto* tab = Find<CTabLayoutUI>(L"TabMain");
    ASSERT_NE(tab, nullptr);
    for (bool dark : {false, true}) {
        window->SetDarkMode(dark);
        // Page ids run from 0 to Page_Last inclusive, and kPageNames is indexed by the same ids.
        for (unsigned id = 0; id <= Page_Last; ++id) {
            SCOPED_TRACE(std::string(kPageNames[id]) + (dark ? " dark" : " normal"));
            // Cleared before each page, so the check after the rows sees only what this ShowPage
            // set. Only the Home page turns the capacity refresh on.
            window->shared_->capacityRefreshOn = 0;
            window->ShowPage(id);
            EXPECT_EQ(window->CurrentPage(), id);
            const auto rows = LooksOfPage(id);
            EXPECT_FALSE(rows.empty());
            for (const ControlLook& row : rows) {
                SCOPED_TRACE(Narrow(row.control));
                CControlUI* control = Find(row.control);
                // A row marked whenPresent holds a control that some layouts leave out, so its
                // absence is not a failure.
                if (row.whenPresent && !control)
                    continue;
                ASSERT_NE(control, nullptr) << "the layout lacks it";
                // A row inside the TabMain layout must sit in the tab item whose index is this
                // page id. Rows outside it, such as window-wide controls, skip this check.
                if (IsWithin(control, tab)) {
                    EXPECT_TRUE(IsWithin(control, tab->GetItemAt(static_cast<int>(id))))
                        << "the row sits in another page's table";
                }
                if (row.textKey) {
                    EXPECT_EQ(control->GetText(), LookupText(row.textKey));
                    // Also guards against an empty text that matches an empty or unknown language
                    // key.
                    EXPECT_FALSE(control->GetText().empty()) << Narrow(row.textKey);
                }
                if (row.placeholderKey) {
                    auto* edit = dynamic_cast<CEditUI*>(control);
                    ASSERT_NE(edit, nullptr) << "a placeholder for a control that is no edit";
                    EXPECT_EQ(edit->GetTipValue(), LookupText(row.placeholderKey));
                }
                for (const auto& [field, value] :
                     Expected(dark ? row.style.dark : row.style.normal)) {
                    const auto actual = Read(control, field);
                    // ASSERT, because the look names a field that this control's class cannot
                    // hold, and Read has nothing to compare.
                    ASSERT_TRUE(actual) << kFieldNames[int(field)] << " on a control without one";
                    EXPECT_EQ(Narrow(*actual), Narrow(value)) << kFieldNames[int(field)];
                }
                // What entering the page must have reset: visibility, enabled state, an emptied
                // text or an unselected option.
                switch (row.entry) {
                case OnEntry::Nothing:
                    break;
                case OnEntry::Show:
                case OnEntry::Hide:
                    EXPECT_EQ(control->IsVisible(), row.entry == OnEntry::Show);
                    break;
                case OnEntry::Enable:
                case OnEntry::Disable:
                    EXPECT_EQ(control->IsEnabled(), row.entry == OnEntry::Enable);
                    break;
                case OnEntry::Empty:
                    EXPECT_EQ(control->GetText(), L"");
                    break;
                case OnEntry::Unselect:
                    ASSERT_NE(dynamic_cast<COptionUI*>(control), nullptr);
                    EXPECT_FALSE(dynamic_cast<COptionUI*>(control)->IsSelected());
                    break;
                }
            }
            // load() because the flag is an atomic that other threads also read.
            EXPECT_EQ(window->shared_->capacityRefreshOn.load(), id == Page_Home ? 1 : 0);
        }
        // Title-bar controls are not part of any page. After all pages, they must wear the look of
        // the mode now set.
        for (const ControlLook& row : TitleBarLooks()) {
            SCOPED_TRACE(Narrow(row.control));
            for (const auto& [field, value] : Expected(dark ? row.style.dark : row.style.normal))
                EXPECT_EQ(Narrow(Value(row.control, field)), Narrow(value));
        }
    }
}

// A few values written out in full, so that a slip in the palette's names shows.
TEST_F(PageRouterTest, NamedColoursAndImagesHaveTheirValues) {
    const struct {
        unsigned page;
        bool dark;
        const wchar_t* control;
        Field field;
        const wchar_t* value;
    } cases[] = {
        {Page_Disconnected, false, L"disconnected_title", Field::TextColor, L"FF002F2F"},
        {Page_Disconnected, true, L"disconnected_title", Field::TextColor, L"26FFFFFF"},
        {Page_Disconnected, true, L"disconnected_text", Field::TextColor, L"FFBABABA"},
        {Page_Disconnected, true, L"backgrund", Field::BkColor, L"FF121212"},
        {Page_Disconnected, false, L"backgrund", Field::BkColor, L"FFFAFAFA"},
        {Page_Disconnected, true, L"backgrund_title", Field::BkColor, L"FF1E1E1E"},
        {Page_Disconnected, true, L"aboutbtn", Field::NormalImage, L"about_black.png"},
        {Page_Disconnected, false, L"closebtn", Field::NormalImage, L"close_focuse.png"},
        {Page_Disconnected, true, L"wait", Field::BkImage, L"wait_black.gif"},
        {Page_Home, false, L"Btn_Encrypt", Field::NormalImage,
         L"file='btn_unlock.png' corner='20,20,20,20'"},
        {Page_Home, false, L"Btn_Encrypt", Field::TextColor, L"FFFFFFFF"},
        {Page_Home, true, L"Btn_Encrypt", Field::NormalImage,
         L"file='btnSave_black.png' corner='20,20,20,20'"},
        {Page_Home, true, L"Btn_Encrypt", Field::PushedImage,
         L"file='btnSave_black_push.png' corner='20,20,20,20'"},
        {Page_Home, true, L"Btn_Encrypt", Field::TextColor, L"FFBEBEBE"},
        {Page_Home, true, L"slider_operator_size", Field::ForeImage,
         L"file='progress_fk1_black.png' corner='10,0,0,0'"},
        {Page_FpList, true, L"list_zhiwen", Field::HotItemBkColor, L"FF2A2A2A"},
        {Page_FpList, true, L"btn_manageFP_back", Field::NormalImage, L"back_black.png"},
        {Page_FormatWarning, true, L"warning_back_btn", Field::NormalImage,
         L"file='btncancel_black.png' corner='20,20,20,20'"},
        {Page_ForgetPwd, true, L"forgetpwd_dot_note2", Field::BkImage, L"managedot_black.png"},
        {Page_CheckPwd, true, L"btn_Checkconfirm", Field::DisabledImage,
         L"file='btnSaveDisable_black.png' corner='20,20,20,20'"},
        {Page_CheckPwd, false, L"btn_Checkconfirm", Field::DisabledImage,
         L"file='btn_Enable.png' corner='20,20,20,20'"},
        {Page_CheckPwd, true, L"Check_line", Field::BkColor, L"FF7B7B7B"},
        {Page_CheckPwd, true, L"btn_showCheckpasswd", Field::SelectedImage,
         L"btn_hidepasswd_black.png"},
        {Page_CheckPwd, true, L"Check_lable", Field::BkImage, L"bk_check_black1.png"},
        {Page_About, false, L"Websit_text", Field::TextColor, L"FF999999"},
        {Page_Version, true, L"Release_Date", Field::TextColor, L"FF777777"},
        {Page_Version, true, L"Btn_Download", Field::TextColor, L"FFBABABA"},
        {Page_Wait, false, L"backgrund", Field::BkColor, L"FFFBFBFB"},
        {Page_Wait, true, L"backgrund", Field::BkColor, L"FF33332B"},
        {Page_MoreInfo, true, L"main_back", Field::BkColor, L"FF404041"},
        {Page_SecurityOff, true, L"Btn_manage_setPwd", Field::NormalImage,
         L"option_close_black.png"},
        {Page_AddFpDone, false, L"btn_AddFpPass_more", Field::NormalImage, L"addmore.png"},
        {Page_FpUnlock, true, L"FP_login_btn", Field::DisabledTextColor, L"FFBABABA"},
        {Page_FpUnlock, true, L"FP_login_edit", Field::NativeEditBkColor, L"FF2A2A2A"},
        {Page_PwdUnlock, false, L"Locked_lable", Field::BkImage, L"unlock_bk.png"},
        {Page_PwdUnlock, true, L"login_btn", Field::DisabledTextColor, L"FFBEBEBE"},
        {Page_AddPwd, false, L"add_confirm_btn", Field::NormalImage, L"btn_unlock.png"},
        {Page_DeletePwd, false, L"delete_confirm_btn", Field::NormalImage,
         L"file='btn_unlock.png' corner='20,20,20,20'"},
        {Page_ModifyPwd, true, L"modify_Tip_edit", Field::TextColor, L"FFFFFFFF"},
        {Page_SecurityOn, true, L"btn_manage_fp", Field::PushedImage,
         L"file='btnEdit_black_push.png' corner='15,15,15,15'"},
    };
    for (const auto& c : cases) {
        // The mode is set before the page, so that ShowPage applies the look of that mode to the
        // page's controls.
        window->SetDarkMode(c.dark);
        window->ShowPage(c.page);
        EXPECT_EQ(Narrow(Value(c.control, c.field)), Narrow(c.value))
            << kPageNames[c.page] << " " << Narrow(c.control) << " " << kFieldNames[int(c.field)]
            << (c.dark ? " dark" : " normal");
    }
}

// Dark values set on one control must not survive the way back: every control of every table
// looks as the layout drew it once the normal mode has been shown again.
TEST_F(PageRouterTest, TheNormalModeAfterTheDarkOneLooksAsTheLayoutDrewIt) {
    // Records every field that Read can give for each control in any page's rows or the title bar,
    // keyed as "control field".
    auto snapshot = [&] {
        std::map<std::string, std::wstring> values;
        auto add = [&](const ControlLook& row) {
            CControlUI* control = Find(row.control);
            // The shared background control is skipped, since its colour follows the page shown
            // last rather than the layout.
            if (!control || row.control == std::wstring(L"backgrund"))
                return; // the window's background is the page's, checked elsewhere
            for (Field field : kAllFields)
                if (const auto value = Read(control, field))
                    values[Narrow(row.control) + " " + kFieldNames[int(field)]] = *value;
        };
        for (unsigned id = 0; id <= Page_Last; ++id)
            for (const ControlLook& row : LooksOfPage(id))
                add(row);
        for (const ControlLook& row : TitleBarLooks())
            add(row);
        return values;
    };
    // Taken before any mode or page has been applied, so it holds the values the layout itself
    // gave.
    const auto layout = snapshot();
    // A full dark pass over every page, then a full normal pass, so that each control has been
    // dark at least once.
    for (bool dark : {true, false}) {
        window->SetDarkMode(dark);
        for (unsigned id = 0; id <= Page_Last; ++id)
            window->ShowPage(id);
    }
    const auto after = snapshot();
    for (const auto& [what, value] : layout)
        EXPECT_EQ(Narrow(after.at(what)), Narrow(value)) << what;
}

TEST_F(PageRouterTest, IdsAboveTheLastChangeOnlyTheBackground) {
    window->ShowPage(Page_About);
    // Ids that the test expects to leave the current page on About.
    for (unsigned id : {23u, 24u, 0xFFFFFFFFu}) {
        window->darkMode = 1; // set behind the router's back: only the background may follow
        window->ShowPage(id);
        EXPECT_EQ(window->CurrentPage(), unsigned(Page_About)) << id;
        // Only the background takes the dark colour. About's title and button keep their normal
        // looks.
        EXPECT_EQ(Value(L"backgrund", Field::BkColor), L"FF121212") << id;
        EXPECT_EQ(Value(L"About_tilte", Field::TextColor), L"FF002F2F") << id;
        EXPECT_EQ(Value(L"Websit_btn", Field::NormalImage),
                  L"file='btn_unlock.png' corner='20,20,20,20'")
            << id;
        // With darkMode cleared, the same out-of-range id puts the normal background back.
        window->darkMode = 0;
        window->ShowPage(id);
        EXPECT_EQ(Value(L"backgrund", Field::BkColor), L"FFFAFAFA") << id;
    }
}

TEST_F(PageRouterTest, SwitchingTheModeResetsThePasswordCheckAgain) {
    window->ShowPage(Page_CheckPwd);
    auto* edit = Find<CEditUI>(L"Check_edit");
    auto* confirm = Find<CButtonUI>(L"btn_Checkconfirm");
    auto* toggle = Find<COptionUI>(L"btn_showCheckpasswd");
    ASSERT_TRUE(edit && confirm && toggle);
    edit->SetFocus();
    uilib::TestDriver::Type(*window, L"secret1");
    // Puts the page in the state a user would leave: a password typed, the confirm button enabled,
    // the password shown and an error tip visible.
    confirm->SetEnabled(true);
    toggle->Selected(true);
    Find(L"Check_Errortip")->SetVisible(true);

    // Switching the mode re-enters the current page. Every item set above must be back to its
    // entry state.
    window->ToggleDisplayMode();
    EXPECT_EQ(window->CurrentPage(), unsigned(Page_CheckPwd));
    EXPECT_EQ(edit->GetText(), L"");
    EXPECT_FALSE(confirm->IsEnabled());
    EXPECT_FALSE(toggle->IsSelected());
    EXPECT_FALSE(Find(L"Check_Errortip")->IsVisible());
    // What is typed next shows white on the dark field.
    edit->SetFocus();
    uilib::TestDriver::Type(*window, L"x");
    // Typing into the edit brings up its native input field, whose colours are checked next.
    EXPECT_TRUE(uilib::TestDriver::FieldShown(*window));
#ifndef _WIN32 // the field's colours as Qt holds them
    QLineEdit* field = uilib::qt::QtNativeWindow::Of(*window)->EditField();
    ASSERT_TRUE(field && field->isVisible());
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0x2A, 0x2A, 0x2A));
#endif
}

TEST_F(PageRouterTest, UnlockPageTakesItsTextsFromTheLanguageFile) {
    // Disabled beforehand, so the check below shows that entering the page enables it again.
    Find(L"lost_passwd_btn")->SetEnabled(false);
    window->ShowPage(Page_PwdUnlock);
    EXPECT_EQ(window->CurrentPage(), unsigned(Page_PwdUnlock));
    EXPECT_EQ(Find(L"login_btn")->GetText(), LookupText(L"Unlock_Btn_Unlock"));
    EXPECT_EQ(Find(L"lost_passwd_btn")->GetText(), LookupText(L"Unlock_Btn_ForgetPwd"));
    EXPECT_TRUE(Find(L"lost_passwd_btn")->IsEnabled());
    EXPECT_EQ(Find(L"Unlock_Tip1")->GetText(), LookupText(L"Unlock_Title"));
    EXPECT_EQ(Find(L"Unlock_Tip2")->GetText(), LookupText(L"Unlock_PwdTitle"));
    EXPECT_EQ(Find<CEditUI>(L"login_edit")->GetTipValue(), LookupText(L"Pwd_Placeholder_Pwd"));
}

// The window beside a local update service that offers version 1.a.3.
class VersionPageTest : public PageRouterTest {
protected:
    void SetUp() override {
        PageRouterTest::SetUp();
        // Nothing is set up when the base class skipped the test or failed to create the window.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Static, so the authority and its key are built once for all the tests that use it.
        static const TestCertificateAuthority ca("Kelmora Test CA");
        ASSERT_TRUE(platform::StartSockets());
        ASSERT_TRUE(ca.Valid());
        const auto caFile = testing_env::MakeTempDir("ca") / "ca.pem";
        ASSERT_TRUE(ca.WritePem(caFile));
        server = std::make_unique<UpdateTestServer>(ca.IssueServer({"localhost"}, {"127.0.0.1"}));
        ASSERT_TRUE(server->Start());
        ServiceBehaviour behaviour = server->Behaviour();
        // The service reports "010a03", which the page shows as version 1.a.3 below.
        behaviour.versionOut = "010a03";
        server->SetBehaviour(behaviour);
        config.serviceHost = server->Host();
        config.https.caBundle = platform::PathToUtf8(caFile);
        // Connecting and reading are each bounded to 2000 ms, so a service that does not answer
        // fails the check in seconds.
        config.https.connectTimeoutMs = 2000;
        config.https.readTimeoutMs = 2000;
    }
    void TearDown() override {
        // The server is stopped before the base class tears down the window and the drives.
        if (server)
            server->Stop();
        PageRouterTest::TearDown();
    }

    std::unique_ptr<UpdateTestServer> server;
    UpdateConfig config;
};

TEST_F(VersionPageTest, TellsWhetherANewerVersionExists) {
    window->ShowPage(Page_Version);
    // Before any check, the page shows the built-in version 1.2.1 and its release date, and reads
    // up to date.
    EXPECT_EQ(Find(L"Version")->GetText(), LookupText(L"Version_Number") + L"1.2.1");
    EXPECT_EQ(Find(L"Release_Date")->GetText(),
              LookupText(L"Version_ReleaseDate") + L": 2020-12-15");
    EXPECT_EQ(Find(L"Version_text")->GetText(), LookupText(L"Version_UpToDate"));

    // The check writes into the window's shared results. The page is shown again so that it reads
    // them.
    ASSERT_EQ(CheckForUpdate(window->shared_->updateResults, nullptr, config), 1);
    window->ShowPage(Page_Version);
    EXPECT_EQ(Find(L"Version_text")->GetText(), L"New version 1.a.3 is available.");
    // The page reads the results anew each time.
    window->ShowPage(Page_About);
    window->ShowPage(Page_Version);
    EXPECT_EQ(Find(L"Version_text")->GetText(), L"New version 1.a.3 is available.");
}

TEST_F(PageRouterTest, SecurityOptionsFollowTheModeTheFingerprintFunctionAndTheDisplayMode) {
    const wchar_t* const kEdit = L"file='btnEdit_white.png' corner='15,15,15,15'";
    const wchar_t* const kEditDark = L"file='btnEdit_black.png' corner='15,15,15,15'";
    const wchar_t* const kEditPushedDark = L"file='btnEdit_black_push.png' corner='15,15,15,15'";
    const struct {
        int mode;
        bool functionOn;
        bool dark;
        // The image expected on the fingerprint switch.
        const wchar_t* fingerprintSwitch;
        // Whether the fingerprint row and its edit button show. Per the cases, they show only when
        // the fingerprint function is on and the mode is not 0.
        bool fingerprintRow;
        const wchar_t* editImage; // both edit buttons
        // An empty string means no pushed image is set.
        const wchar_t* editPushed;
    } cases[] = {
        {0, true, false, L"option_close.png", false, kEdit, L""},
        {0, false, true, L"option_close_black.png", false, kEdit, kEditPushedDark},
        {1, false, false, L"option_close.png", false, kEdit, L""},
        // With the function off the dark page keeps the light edit images, pushed dark.
        {1, false, true, L"option_close_black.png", false, kEdit, kEditPushedDark},
        {2, true, false, L"option_open.png", true, kEdit, L""},
        {1, true, true, L"option_open_black.png", true, kEditDark, kEditPushedDark},
        {2, true, true, L"option_open_black.png", true, kEditDark, kEditPushedDark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.functionOn ? " on" : " off")
                                        << (c.dark ? " dark" : " normal"));
        // Every case starts from a freshly cleared simulator with one drive, whose fingerprint
        // function is set as the case asks.
        AttachDrive(c.functionOn);
        window->SetDarkMode(c.dark);
        window->UpdateSecurityOptions(c.mode == 0 ? 1 : 0); // the opposite first
        // Because the opposite mode was set just before, this call must change the switches rather
        // than find them already in place.
        window->UpdateSecurityOptions(c.mode);
        window->ShowPage(Page_SecurityOn);
        EXPECT_EQ(window->CurrentPage(), unsigned(Page_SecurityOn));
        EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), c.fingerprintSwitch);
        EXPECT_EQ(Find(L"Manage_fp")->IsVisible(), c.fingerprintRow);
        EXPECT_EQ(Find(L"btn_manage_fp")->IsVisible(), c.fingerprintRow);
        for (const wchar_t* edit : {L"btn_manager_changePwd", L"btn_manage_fp"}) {
            EXPECT_EQ(Value(edit, Field::NormalImage), c.editImage) << Narrow(edit);
            EXPECT_EQ(Value(edit, Field::PushedImage), c.editPushed) << Narrow(edit);
        }
        // In any mode other than 0, the password switch shows the open image in normal and dark
        // modes alike.
        if (c.mode != 0) {
            EXPECT_EQ(Value(L"Btn_SafePwd_mode", Field::NormalImage), L"option_open.png");
        }
    }
}

TEST_F(PageRouterTest, SecurityOptionsWithoutAManagerOrWithAnUnknownModeCountTheFunctionOff) {
    // With no manager, the fingerprint function cannot be read, so mode 2 still shows the switch
    // closed and hides the row.
    window->manager = nullptr;
    window->UpdateSecurityOptions(2);
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_close.png");
    EXPECT_FALSE(Find(L"Manage_fp")->IsVisible());
    // The closed switch still follows the display mode.
    window->SetDarkMode(true);
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_close_black.png");
    window->SetDarkMode(false);

    AttachDrive(true);
    window->UpdateSecurityOptions(2);
    ASSERT_TRUE(Find(L"Manage_fp")->IsVisible());
    // Mode 3 keeps the open switch and the visible row that mode 2 left.
    window->UpdateSecurityOptions(3);
    EXPECT_TRUE(Find(L"Manage_fp")->IsVisible()) << "an unknown mode changes nothing";
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_open.png");
}

TEST_F(PageRouterTest, ANewDisplayModeSetsTheSwitchesForTheDrivesStatus) {
    // Fingerprint unlock on; no password (status 1), then set (2), then locked (3).
    AttachDrive(true);
    // The first switch goes to dark mode. The drive has no password yet, so the row is hidden and
    // the switch is shown closed in dark.
    window->ToggleDisplayMode();
    EXPECT_FALSE(Find(L"Manage_fp")->IsVisible()) << "status 1 takes mode 0";
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_close_black.png");

    // SetPassword returns 1 when the password is set, and the drive then reads unlocked. Switching
    // back to normal shows the row and the open switch.
    ASSERT_EQ(diskManager->SetPassword("abcd", window->currentDrive), 1);
    ASSERT_EQ(diskManager->QuerySecurityStatus(window->currentDrive), kSecurityUnlocked);
    window->ToggleDisplayMode();
    EXPECT_TRUE(Find(L"Manage_fp")->IsVisible());
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_open.png");

    std::string error;
    // Unplugging and plugging the simulated drive locks it again. ListDrives then takes its new
    // index as the current drive.
    ASSERT_TRUE(sim::Detach(0, &error)) << error;
    ASSERT_TRUE(sim::Plug(0, &error)) << error;
    ListDrives();
    ASSERT_EQ(diskManager->QuerySecurityStatus(window->currentDrive), kSecurityLocked);
    // Mode 0 first, so that the visible row and the open switch after this toggle come from the
    // locked status. The third toggle makes the mode dark again.
    window->UpdateSecurityOptions(0);
    window->ToggleDisplayMode();
    EXPECT_TRUE(Find(L"Manage_fp")->IsVisible());
    EXPECT_EQ(Value(L"Btn_SafeFP_mode", Field::NormalImage), L"option_open_black.png");
}

// The shipped "ModeConfig.ini" beside the tests, put back as it was whatever a test writes.
class DisplayModeFileTest : public PageRouterTest {
protected:
    void SetUp() override {
        file = platform::ExecutableDir() / "language" / "ModeConfig.ini";
        // Read before the base class creates the window, since a new window reads this file as it
        // starts.
        original = ui_test::ReadModeFile();
        ASSERT_FALSE(original.empty()) << platform::PathToUtf8(file);
        PageRouterTest::SetUp();
    }
    void TearDown() override {
        // The window is deleted first, then the file is put back.
        PageRouterTest::TearDown();
        ui_test::WriteModeFile(original);
    }
    std::filesystem::path file;
    std::string original;
};

TEST_F(DisplayModeFileTest, SavedModeIsTheNextWindowsMode) {
    window->ToggleDisplayMode();
    window->ToggleDisplayMode();
    // Three switches are one net change, which SaveDisplayMode then writes as "1".
    window->ToggleDisplayMode();
    EXPECT_EQ(ui_test::ReadModeFile(), original) << "only the end of the window writes it";
    window->SaveDisplayMode();
    EXPECT_EQ(LookupText(L"mode", L"ModeConfig.ini"), L"1");

    // A second window reads the saved mode as it is created and starts with the dark images and
    // text colours.
    CMainWnd* next = NewWindow();
    EXPECT_TRUE(next->IsDarkMode());
    auto* about = dynamic_cast<CButtonUI*>(next->m_pm.FindControl(L"aboutbtn"));
    EXPECT_EQ(about->GetNormalImage(), L"about_black.png");
    EXPECT_EQ(next->m_pm.FindControl(L"disconnected_title")->GetTextColor(), 0x26FFFFFFu);
    next->ToggleDisplayMode();
    next->SaveDisplayMode();
    // Deleted without closing. The "0" checked next is what its explicit SaveDisplayMode wrote.
    delete next;
    EXPECT_EQ(LookupText(L"mode", L"ModeConfig.ini"), L"0");
    auto lines = [](std::string text) {
        // Carriage returns are removed, so a rewrite with other line endings still counts as the
        // same file.
        std::erase(text, '\r');
        return text;
    };
    EXPECT_EQ(lines(ui_test::ReadModeFile()), lines(original)) << "nothing else changed";
}

TEST_F(DisplayModeFileTest, OnlyAOneReadsAsDark) {
    const struct {
        const wchar_t* value; // nullptr: no file
        bool dark;
    } cases[] = {{L"1", true},     {L" 1 ", true}, {L"0", false},   {L"2", false},
                 {L"dark", false}, {L"", false},   {nullptr, false}};
    for (const auto& c : cases) {
        // Writes the mode key in the Fields section of the mode file.
        if (c.value)
            ASSERT_TRUE(platform::WriteIniString(file, L"Fields", L"mode", c.value));
        else
            std::filesystem::remove(file);
        // Set to the opposite of the expected result, so that LoadDisplayMode must set the mode
        // rather than leave it unchanged.
        window->darkMode = c.dark ? 0 : 1;
        window->LoadDisplayMode();
        EXPECT_EQ(window->IsDarkMode(), c.dark) << (c.value ? Narrow(c.value) : "no file");
    }
}

} // namespace
