// The message popup over the main window: sizes, rows, texts, colours and images per display
// mode, the focus, and the answer of each button in both kinds.
#include "UiTestSupport.h"
#include "platform/TextCodec.h"
#include "shell/Language.h"
#include "ui/CMainWnd.h"
#include "ui/CPopMSGDailog.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/ModalHook.h"
#include "uilib/TestDriver.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Each test builds a fresh main window. It reaches the popup only through the modal hook, because
// ShowMessage does not return while the popup is up.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PROGRAM_SKIN();
        main = new CMainWnd;
        main->Create(nullptr, L"main", UI_WNDSTYLE_DIALOG, 0);
    }
    void TearDown() override {
        // Show's hook captures its own locals by reference, so it is cleared here and cannot be
        // called into a finished frame by a later modal window.
        uilib::SetModalHook({});
        delete main; // never closed: no final message, the test owns it
    }

    // Shows the popup through the main window; `inspect` sees it open, `press` closes it.
    int Show(int kind, const std::wstring& title, bool dark,
             const std::function<void(CPopMSGDailog&)>& inspect,
             const std::function<void(CPopMSGDailog&)>& press) {
        // The mode is set on the main window before the popup opens, and the popup takes its
        // colours from it, as the colour test below shows.
        main->SetDarkMode(dark);
        bool seen = false;
        // The hook runs inside ShowMessage while the popup is modal. `inspect` therefore sees it
        // open, and `press` is what ends the modal loop and lets ShowMessage return.
        uilib::SetModalHook([&](CWindowWnd& window) {
            auto* popup = dynamic_cast<CPopMSGDailog*>(&window);
            // A failed ASSERT in a void lambda only leaves the lambda. `seen` then stays false, so
            // the check after ShowMessage fails too.
            ASSERT_NE(popup, nullptr);
            seen = true;
            // The overlay can only be observed while the popup is up, so it is read here; the test
            // body then checks that it is hidden again afterwards.
            overlayShown = main->m_pm.FindControl(L"disabled_window")->IsVisible();
            inspect(*popup);
            press(*popup);
        });
        const int result = main->ShowMessage(L"The message", kind, title);
        // This fails if ShowMessage returned without passing a modal window through the hook.
        EXPECT_TRUE(seen);
        return result;
    }

    static void Click(CPopMSGDailog& popup, const wchar_t* name) {
        EXPECT_TRUE(uilib::TestDriver::Click(popup, name));
    }
    // The result is null when the name is missing or is not a button.
    static CButtonUI* Button(CPopMSGDailog& popup, const wchar_t* name) {
        return dynamic_cast<CButtonUI*>(popup.m_pm.FindControl(name));
    }

    CMainWnd* main = nullptr;
    // Written by the hook in Show, the only point where the popup is still open.
    bool overlayShown = false;
};

// Kind 0 has confirm and cancel, and kind 1 has a single OK. Confirming answers 1 and cancelling
// answers 0.
TEST_F(PopupTest, EachButtonGivesItsAnswerInBothKinds) {
    const struct {
        int kind;
        const wchar_t* button;
        int expected;
    } cases[] = {
        {0, L"btn_pop_ok", 1},
        {0, L"btn_pop_canel", 0},
        {1, L"btn_pop_ok1", 1},
    };
    for (const auto& c : cases) {
        // The title changes the layout but must not change the answer, so every case runs with and
        // without one.
        for (const std::wstring title : {L"", L"A title"}) {
            const int result = Show(
                c.kind, title, false, [](CPopMSGDailog&) {},
                [&](CPopMSGDailog& p) { Click(p, c.button); });
            EXPECT_EQ(result, c.expected) << c.kind << " " << platform::WideToUtf8(c.button);
            EXPECT_TRUE(overlayShown) << "the main window is dimmed while the popup is up";
            EXPECT_FALSE(main->m_pm.FindControl(L"disabled_window")->IsVisible());
        }
    }
}

TEST_F(PopupTest, RowsAndSizeFollowTheTitleAndTheKind) {
    Show(
        0, L"", false,
        [](CPopMSGDailog& p) {
            // Layout is forced before sizes and rects are read, since the hook can fire before a
            // layout pass has run.
            p.m_pm.LayoutIfNeeded();
            EXPECT_EQ(p.m_pm.GetClientSize(), (UiSize{420, 170}));
            EXPECT_FALSE(p.m_pm.FindControl(L"popdlg")->IsVisible());
            EXPECT_EQ(p.m_pm.FindControl(L"hor_popdlg_text")->GetRect().height, 100);
            EXPECT_EQ(p.m_pm.FindControl(L"popdlg_msg")->GetText(), L"The message");
            EXPECT_TRUE(p.m_pm.FindControl(L"okcancel")->IsVisible());
            EXPECT_FALSE(p.m_pm.FindControl(L"ok")->IsVisible());
            // Cancel and Confirm come from the language table, while kind 1's OK below is a fixed
            // literal.
            EXPECT_EQ(p.m_pm.FindControl(L"btn_pop_canel")->GetText(), LookupText(L"Btn_Cancel"));
            EXPECT_EQ(p.m_pm.FindControl(L"btn_pop_ok")->GetText(), LookupText(L"Btn_Confirm"));
            // Confirm holds the focus on opening, which is what lets Enter confirm in the keyboard
            // test.
            EXPECT_TRUE(p.m_pm.FindControl(L"btn_pop_ok")->IsFocused());
            // The button row sits below the message, inside the window.
            EXPECT_EQ(p.m_pm.FindControl(L"okcancel")->GetRect().Bottom(), 170);
        },
        [](CPopMSGDailog& p) { Click(p, L"btn_pop_ok"); });

    Show(
        1, L"Too many attempts", false,
        [](CPopMSGDailog& p) {
            p.m_pm.LayoutIfNeeded();
            // With a title the window grows from 170 to 280. That is 60 for the title row plus 50
            // more text height (150 against 100), and the button row still ends at the bottom
            // edge.
            EXPECT_EQ(p.m_pm.GetClientSize(), (UiSize{420, 280}));
            EXPECT_TRUE(p.m_pm.FindControl(L"popdlg")->IsVisible());
            EXPECT_EQ(p.m_pm.FindControl(L"popdlg")->GetRect().height, 60);
            EXPECT_EQ(p.m_pm.FindControl(L"popdlg_tilte")->GetText(), L"Too many attempts");
            EXPECT_EQ(p.m_pm.FindControl(L"hor_popdlg_text")->GetRect(), (UiRect{0, 60, 420, 150}));
            EXPECT_FALSE(p.m_pm.FindControl(L"okcancel")->IsVisible());
            EXPECT_TRUE(p.m_pm.FindControl(L"ok")->IsVisible());
            EXPECT_EQ(p.m_pm.FindControl(L"btn_pop_ok1")->GetText(), L"OK");
            EXPECT_EQ(p.m_pm.FindControl(L"ok")->GetRect().Bottom(), 280);
            EXPECT_TRUE(p.m_pm.FindControl(L"btn_pop_ok1")->IsFocused());
        },
        [](CPopMSGDailog& p) { Click(p, L"btn_pop_ok1"); });
}

// Light mode uses plain image names. Dark mode uses file-and-corner strings, with separate normal
// and pushed images on the confirm button.
TEST_F(PopupTest, ColoursAndImagesOfBothDisplayModes) {
    Show(
        0, L"Title", false,
        [](CPopMSGDailog& p) {
            EXPECT_EQ(p.m_pm.FindControl(L"main_bk")->GetBkColor(), 0xFFFFFFFFu);
            EXPECT_EQ(p.m_pm.FindControl(L"popdlg_msg")->GetTextColor(), 0xFF002F2Fu);
            EXPECT_EQ(p.m_pm.FindControl(L"popdlg_tilte")->GetTextColor(), 0xFF002F2Fu);
            EXPECT_EQ(Button(p, L"btn_pop_canel")->GetBkImage(), L"btn_warning.png");
            EXPECT_EQ(Button(p, L"btn_pop_canel")->GetTextColor(), 0xFF000000u);
            EXPECT_EQ(Button(p, L"btn_pop_ok")->GetBkImage(), L"btn_unlock.png");
            EXPECT_EQ(Button(p, L"btn_pop_ok")->GetTextColor(), 0xFFFFFFFFu);
        },
        [](CPopMSGDailog& p) { Click(p, L"btn_pop_canel"); });

    // Both kinds are shown in dark mode because the confirm button differs between them.
    for (int kind : {0, 1}) {
        Show(
            kind, L"Title", true,
            [kind](CPopMSGDailog& p) {
                const wchar_t* confirm = kind == 1 ? L"btn_pop_ok1" : L"btn_pop_ok";
                EXPECT_EQ(p.m_pm.FindControl(L"main_bk")->GetBkColor(), 0xFF484848u);
                EXPECT_EQ(p.m_pm.FindControl(L"popdlg_msg")->GetTextColor(), 0xFFBABABAu);
                EXPECT_EQ(p.m_pm.FindControl(L"popdlg_tilte")->GetTextColor(), 0x26FFFFFFu);
                EXPECT_EQ(Button(p, L"btn_pop_canel")->GetBkImage(),
                          L"file='btncancel_black.png' corner='20,20,20,20'");
                EXPECT_EQ(Button(p, L"btn_pop_canel")->GetTextColor(), 0xFFBEBEBEu);
                EXPECT_EQ(Button(p, confirm)->GetNormalImage(),
                          L"file='btnSave_black.png' corner='20,20,20,20'");
                EXPECT_EQ(Button(p, confirm)->GetPushedImage(),
                          L"file='btnSave_black_push.png' corner='20,20,20,20'");
                // Both confirm buttons are checked whichever kind is shown, so the hidden row is
                // themed as well.
                EXPECT_EQ(Button(p, L"btn_pop_ok")->GetTextColor(), 0xFFBEBEBEu);
                EXPECT_EQ(Button(p, L"btn_pop_ok1")->GetTextColor(), 0xFFBEBEBEu);
            },
            [kind](CPopMSGDailog& p) { Click(p, kind == 1 ? L"btn_pop_ok1" : L"btn_pop_ok"); });
    }
}

// Only keys are sent here: Enter must answer like confirm and Escape like cancel.
TEST_F(PopupTest, KeyboardEnterConfirmsAndEscapeCancels) {
    EXPECT_EQ(Show(
                  0, L"", false, [](CPopMSGDailog&) {},
                  [](CPopMSGDailog& p) { uilib::TestDriver::PressKey(p, VK_RETURN); }),
              1);
    EXPECT_EQ(Show(
                  0, L"", false, [](CPopMSGDailog&) {},
                  [](CPopMSGDailog& p) { uilib::TestDriver::PressKey(p, VK_ESCAPE); }),
              0)
        << "Escape must never confirm";
}

// A worker asks for the popup, the UI thread must be the one to run it, and the worker blocks
// until the answer comes back.
TEST_F(PopupTest, AskedFromAWorkerThreadTheUiThreadShowsItAndTheWorkerWaits) {
    std::thread::id shownOn;
    // The hook records the thread that runs the popup, and the end of the test requires it to be
    // this test's thread.
    uilib::SetModalHook([&](CWindowWnd& window) {
        shownOn = std::this_thread::get_id();
        // The worker asks for kind 1, so its single OK button is clicked.
        uilib::TestDriver::Click(window, L"btn_pop_ok1");
    });
    std::atomic<int> answer{-1}; // written by the worker while this thread polls it
    std::thread worker([&] { answer = main->ShowMessage(L"From a worker", 1, L""); });
    // This thread keeps pumping, up to 500 rounds, so it can run the popup the worker asked for.
    // Joining first would leave both threads waiting on each other.
    for (int i = 0; i < 500 && answer == -1; ++i)
        ui_test::Pump(10);
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
}

} // namespace
