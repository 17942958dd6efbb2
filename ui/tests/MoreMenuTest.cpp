// The More menu of the title bar and the links of the About and Warranty pages: the entries'
// texts and dots, the display-mode switch and when it is saved, and a click message that comes
// without its menu.
#include "TestCertificates.h"
#include "TestEnvironment.h"
#include "UpdateTestServer.h"
#include "WindowFixture.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Socket.h"
#include "ui/MakerLinks.h"
#include "ui/PageIds.h"
#include "uilib/CButtonUI.h"
#include "uilib/CMenuWnd.h"
#include "uilib/DesktopServices.h"
#include "uilib/TestDriver.h"

namespace {

class MoreMenuTest : public ui_test::WindowTest {
protected:
    void TearDown() override {
        // Clears the URL hook and the support address variable, so that a later test sees the
        // defaults.
        uilib::SetOpenUrlHook({});
        platform::SetEnv(kSupportAddressVariable, "");
        ui_test::WindowTest::TearDown();
    }

    CMenuWnd* OpenMenu() {
        Click(L"aboutbtn");
        // The menu that the click on aboutbtn opened, or null. EXPECT rather than ASSERT lets the
        // helpers below go on with a null menu.
        CMenuWnd* menu = W().OpenMenu();
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    CMenuElementUI* Entry(CMenuWnd* menu, const wchar_t* name) {
        // Null for a null menu, as well as for a name the menu does not have.
        CMenuElementUI* entry = menu ? menu->FindMenuElement(name) : nullptr;
        EXPECT_NE(entry, nullptr);
        return entry;
    }
    // Opens the menu, reads whether the entry shows its dot and closes the menu again.
    bool Dotted(const wchar_t* name) {
        CMenuWnd* menu = OpenMenu();
        CMenuElementUI* entry = Entry(menu, name);
        const bool checked = entry && entry->IsChecked();
        // The menu is closed again so that the next helper opens a fresh one.
        if (menu)
            menu->Close(0);
        Settle();
        return checked;
    }
    void Choose(const wchar_t* name) {
        CMenuWnd* menu = OpenMenu();
        CMenuElementUI* entry = Entry(menu, name);
        if (entry) {
            // The entry is clicked through the menu window, as a user would, rather than by
            // calling the handler.
            EXPECT_TRUE(uilib::TestDriver::Click(*menu, entry));
        }
        Settle();
        EXPECT_EQ(W().OpenMenu(), nullptr) << "a chosen entry closes the menu";
    }
};

struct MenuLanguageCase {
    // The window's language for this case, set before the window starts.
    LanguageCode language;
    bool dark;
    const wchar_t* about; // as the language file has it
    // The language key of the entry that switches to the other mode: dark mode is offered in
    // normal mode, and normal mode in dark mode.
    const wchar_t* modeKey;
    // The menu background colour expected in each mode, as ARGB.
    uint32_t background;
    // The name under which the screenshot of the window and its open menu is saved.
    const char* shot;
};

class MenuLanguageTest : public MoreMenuTest,
                         public ::testing::WithParamInterface<MenuLanguageCase> {};

TEST_P(MenuLanguageTest, EntriesSpeakTheWindowsLanguageAndOfferTheOtherMode) {
    const MenuLanguageCase& c = GetParam();
    UseLanguage(c.language);
    UseDisplayMode(c.dark);
    Attach();
    Start();
    CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Entry(menu, L"Menu_Test1")->GetText(), c.about);
    EXPECT_EQ(Entry(menu, L"Menu_Test2")->GetText(), LookupText(L"More_Warranty"));
    EXPECT_EQ(Entry(menu, L"Menu_Test3")->GetText(), LookupText(L"More_Version"));
    EXPECT_EQ(Entry(menu, L"Menu_Test4")->GetText(), LookupText(c.modeKey));
    // Guards the line above, so that two empty texts cannot pass as equal.
    EXPECT_FALSE(LookupText(c.modeKey).empty());
    EXPECT_EQ(menu->m_pm.FindControl(L"menu_bk")->GetBkColor(), c.background);
    ui_test::SaveShot(W(), c.shot, menu);
    menu->Close(0); // a menu outlives the window that is deleted at the end of the test
    Settle();
}

INSTANTIATE_TEST_SUITE_P(
    EnglishNormalGermanDark, MenuLanguageTest,
    ::testing::Values(MenuLanguageCase{LanguageEnglish, false, L"About us", L"More_DarkMode",
                                       0xFFFFFFFF, "menu-normal"},
                      MenuLanguageCase{LanguageGerman, true, L"Über uns", L"More_NormalMode",
                                       0xFF2A2A2A, "menu-dark"}));

TEST_F(MoreMenuTest, TheWarrantyDotGoesAfterOneVisitAndStaysGone) {
    Attach();
    Start();
    // A freshly started window shows the dot that the layout puts on the Warranty entry.
    EXPECT_TRUE(Dotted(L"Menu_Test2")) << "the layout's mark";
    Choose(L"Menu_Test2");
    EXPECT_EQ(Page(), Page_Warranty);
    EXPECT_FALSE(Dotted(L"Menu_Test2"));
    // Visiting another page does not bring the Warranty dot back.
    Choose(L"Menu_Test1");
    EXPECT_EQ(Page(), Page_About);
    EXPECT_FALSE(Dotted(L"Menu_Test2"));
}

TEST_F(MoreMenuTest, TheVersionDotShowsWhetherANewerVersionIsKnown) {
    Attach();
    Start();
    // With no update service reachable, the start-up check leaves -1. The Version entry then has
    // no dot, and the page reads up to date.
    ASSERT_EQ(W().UpdateAvailable(), -1) << "the start-up check could not reach a service";
    EXPECT_FALSE(Dotted(L"Menu_Test3")) << "the layout's mark is taken off";
    Choose(L"Menu_Test3");
    EXPECT_EQ(Page(), Page_Version);
    EXPECT_EQ(Text(L"Version_text"), LookupText(L"Version_UpToDate"));
    EXPECT_FALSE(Dotted(L"Menu_Test3"));

    // A service that offers 1.2.2.
    static const TestCertificateAuthority ca("Kelmora Test CA");
    ASSERT_TRUE(platform::StartSockets());
    const auto caFile = testing_env::MakeTempDir("ca") / "ca.pem";
    ASSERT_TRUE(ca.WritePem(caFile));
    UpdateTestServer server(ca.IssueServer({"localhost"}, {"127.0.0.1"}));
    ASSERT_TRUE(server.Start());
    UpdateConfig config;
    config.serviceHost = server.Host();
    config.https.caBundle = platform::PathToUtf8(caFile);
    // The results go into the window's shared update results, which the menu and the Version page
    // read.
    ASSERT_EQ(CheckForUpdate(W().shared_->updateResults, nullptr, config), 1);
    server.Stop();

    // The dot must still be there on a second opening. Only choosing the entry is checked to lead
    // to the Version page.
    for (int opening = 0; opening < 2; ++opening)
        EXPECT_TRUE(Dotted(L"Menu_Test3")) << opening;
    Choose(L"Menu_Test3");
    EXPECT_EQ(Page(), Page_Version);
    EXPECT_NE(Text(L"Version_text").find(L"1.2.2"), std::wstring::npos);
}

TEST_F(MoreMenuTest, TheModeSwitchesAtOnceAndIsSavedOnlyWhenTheWindowEnds) {
    UseDisplayMode(false);
    const std::string before = ui_test::ReadModeFile();
    Attach();
    Start();
    auto aboutImage = [&] {
        return dynamic_cast<CButtonUI*>(Control(L"aboutbtn"))->GetNormalImage();
    };
    // The switch takes effect at once, and the about button's image follows the mode. An odd
    // number of switches ends in dark mode.
    Choose(L"Menu_Test4");
    EXPECT_TRUE(W().IsDarkMode());
    EXPECT_EQ(aboutImage(), L"about_black.png");
    Choose(L"Menu_Test4");
    EXPECT_FALSE(W().IsDarkMode());
    EXPECT_EQ(aboutImage(), L"about.png");
    Choose(L"Menu_Test4");
    EXPECT_TRUE(W().IsDarkMode());
    EXPECT_EQ(ui_test::ReadModeFile(), before) << "not written yet";

    // Only ending the window writes the mode file, and the file then holds "1" for dark mode.
    W().Close(1);
    EXPECT_TRUE(WaitUntil([&] { return Window() == nullptr; }));
    EXPECT_EQ(LookupText(L"mode", L"ModeConfig.ini"), L"1");
}

TEST_F(MoreMenuTest, AClickMessageAfterItsMenuHasClosedDoesNothing) {
    Attach();
    Start();
    Choose(L"Menu_Test4"); // the last clicked entry is now the mode switch
    ASSERT_TRUE(W().IsDarkMode());
    ASSERT_EQ(W().OpenMenu(), nullptr);
    // The message that a menu click posts arrives with no menu open. The window must not repeat
    // the last chosen entry, so the mode stays dark.
    platform::SendToWindow(Handle(), WM_MENUCLICK, 0, 0);
    Settle();
    EXPECT_TRUE(W().IsDarkMode());
}

class MenuLinksTest : public MoreMenuTest, public ::testing::WithParamInterface<LanguageCode> {};

TEST_P(MenuLinksTest, LinksOpenTheMakersSitesExceptTheWarrantySiteInThreeLanguages) {
    const LanguageCode language = GetParam();
    // With French, Spanish and Italian, the Register button opens nothing. With the other
    // languages it opens the registration site.
    const bool warranty =
        language != LanguageFrench && language != LanguageSpanish && language != LanguageItalian;
    UseLanguage(language);
    Attach();
    Start();
    std::vector<std::wstring> opened;
    // Records each URL that the window asks to open. The test then compares the order: the website
    // first, then the registration site.
    uilib::SetOpenUrlHook([&](std::wstring_view url) {
        opened.emplace_back(url);
        return true;
    });
    W().ShowPage(Page_About);
    Click(L"Websit_btn");
    W().ShowPage(Page_Warranty);
    Click(L"Register_btn");
    std::vector<std::wstring> expected = {kDefaultWebsite};
    if (warranty)
        expected.push_back(kDefaultWarrantyRegistration);
    EXPECT_EQ(opened, expected);
}

INSTANTIATE_TEST_SUITE_P(SevenLanguages, MenuLinksTest,
                         ::testing::Values(LanguageEnglish, LanguageChinese, LanguageJapanese,
                                           LanguageGerman, LanguageFrench, LanguageSpanish,
                                           LanguageItalian));

struct SupportCase {
    // The value put in the support address variable before the window starts.
    const char* configured; // empty: the default
    const wchar_t* shown;
    // What CopySupportAddress("Message_btn_US") puts on the clipboard: the text after its first
    // colon, leading space included. The default case expects the whole address.
    const wchar_t* afterColon; // what "Message_btn_US" copies
};

class SupportAddressTest : public MoreMenuTest,
                           public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportAddressTest, TheSupportAddressIsCopiedWholeOrAfterItsColon) {
    const SupportCase& c = GetParam();
    platform::SetEnv(kSupportAddressVariable, c.configured);
    Attach();
    Start();
    W().ShowPage(Page_About);
    EXPECT_EQ(Text(L"Message_US"), c.shown);
    // Emptied first, so that a value left over from an earlier run cannot pass the check.
    uilib::SetClipboardText(L"");
    Click(L"Message_btn_CA");
    EXPECT_EQ(uilib::GetClipboardText(), c.shown);
    W().CopySupportAddress(L"Message_btn_US"); // hidden in the layout
    EXPECT_EQ(uilib::GetClipboardText(), c.afterColon);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultAndLong, SupportAddressTest,
    ::testing::Values(SupportCase{"", kDefaultSupportAddress, kDefaultSupportAddress},
                      // Far longer than a 32-byte clipboard block.
                      SupportCase{"Service desk: help-desk-of-the-maker@support.zemovevuv.example",
                                  L"Service desk: help-desk-of-the-maker@support.zemovevuv.example",
                                  L" help-desk-of-the-maker@support.zemovevuv.example"}));

} // namespace
