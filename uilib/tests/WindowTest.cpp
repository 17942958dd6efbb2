// Windows on the Qt surface: messages from other threads, modal runs and their results, keys
// before the focused edit, timers on the program's clock, the quit message, menus, fonts and
// the desktop's services.
#include "QtFixture.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "uilib/core/Edit.h"
#include "uilib/core/Library.h"
#include "uilib/core/MenuWnd.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/qt/Desktop.h"
#include "uilib/qt/QtFonts.h"
#include "uilib/qt/QtSurface.h"
#include "uilib/qt/QtWindow.h"
#include "uilib/qt/TestDriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace uilib::core;
using uilib::qt::QtNativeWindow;
using uilib::qt::QtSurface;
using uilib::qt::TestDriver;
using uilib::qt::testing::TestWindow;

namespace {

// Two edits for the focus and key tests, and a closebtn that the modal test expects to end a run
// with 1.
const char* const kWindow = R"(<Window size="200,100" shadow="true" roundcorner="6">
  <Container>
    <Edit name="first" pos="0,0,100,30" />
    <Edit name="second" pos="0,40,100,30" />
    <Button name="closebtn" pos="170,0,30,30" />
  </Container>
</Window>)";

// Four 30-pixel rows in a window 160 wide. The Menu_ names are what FindMenuElement and the clicks
// use, and Test2 and Test3 start checked.
const char* const kMenu = R"(<Window size="160,120" bkcolor="#FFFFFFFF" shadow="true">
  <Container>
    <Button name="Menu_Test1" pos="0,0,160,30" text="About" />
    <Option name="Menu_Test2" pos="0,30,160,30" selected="true" />
    <Option name="Menu_Test3" pos="0,60,160,30" selected="true" />
    <Button name="Menu_Test4" pos="0,90,160,30" />
  </Container>
</Window>)";

// Each test installs both skins. TearDown clears the modal hook, restores the system clock and
// pumps, so anything a test left queued is handled before the next test.
class SurfaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        uilib::qt::testing::InstallSkin({{"win.xml", kWindow}, {"menu.xml", kMenu}});
    }
    void TearDown() override {
        Library::SetModalHook({});
        platform::SetClock(std::make_shared<platform::SystemClock>());
        TestDriver::Pump();
    }
};

TEST_F(SurfaceWindowTest, PostedMessagesAreQueuedAndSentOnesWaitForTheirAnswer) {
    TestWindow window(L"win.xml");
    const auto hwnd = window.Create(nullptr, L"w", kStyleDialog, 0);
    ASSERT_NE(hwnd, nullptr);
    // User messages are marked handled and answered with twice wParam, so a send of 21 returns 42.
    window.onMessage = [](uint32_t m, platform::WParam w, platform::LParam, bool& handled) {
        handled = m >= kUserMessage;
        return static_cast<platform::LParam>(w * 2);
    };
    EXPECT_TRUE(platform::PostToWindow(hwnd, kUserMessage + 3, 1, 0));
    EXPECT_TRUE(platform::PostToWindow(hwnd, kUserMessage + 4, 2, 0));
    // Posted messages wait until events are pumped and then arrive in posting order.
    EXPECT_TRUE(window.messages.empty());
    TestDriver::Pump();
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[1].wParam, 2u);
    EXPECT_EQ(platform::SendToWindow(hwnd, kUserMessage + 1, 21, 0), 42);

    std::atomic<bool> returned{false};
    platform::LParam answer = 0;
    // The worker's send blocks until the UI thread handles it, so the main thread keeps processing
    // events with qWait or the worker never returns; 5 comes back as 10.
    std::thread worker([&] {
        answer = platform::SendToWindow(hwnd, kUserMessage + 2, 5, 0);
        returned = true;
    });
    QElapsedTimer t;
    t.start();
    while (!returned && t.elapsed() < 5000)
        QTest::qWait(5);
    worker.join();
    EXPECT_EQ(answer, 10);

    // answer becomes 1 only if the callback queued from another thread runs on the UI thread,
    // where IsUiThread reports true.
    std::thread([&] { uilib::RunOnUiThread([&] { answer = uilib::IsUiThread(); }); }).detach();
    t.restart();
    while (answer != 1 && t.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_EQ(answer, 1) << "workers run things on the UI thread";
}

TEST_F(SurfaceWindowTest, ModalRunsReturnTheValueGivenToCloseOrByTheirButtons) {
    // For each value, the hook runs while the modal window is visible and closes it with that
    // value. ShowModal returns the value, the final message arrives once and the handle is
    // cleared.
    for (int result : {0, 1, 7}) {
        auto* window = new TestWindow(L"win.xml");
        window->Create(nullptr, L"modal", kStyleDialog, 0);
        window->CenterWindow();
        Library::SetModalHook([&](CWindowWnd& w) {
            EXPECT_TRUE(QtNativeWindow::Of(w)->Widget()->isVisible());
            w.Close(result);
        });
        EXPECT_EQ(window->ShowModal(), result);
        EXPECT_EQ(window->finals, 1);
        EXPECT_EQ(window->GetHWND(), nullptr);
        delete window;
    }
    TestWindow byButton(L"win.xml");
    byButton.Create(nullptr, L"modal", kStyleDialog, 0);
    // closebtn ends the run with 1. Escape, pressed while the caret is in the first edit's field,
    // ends it with 0.
    Library::SetModalHook([](CWindowWnd& w) { EXPECT_TRUE(TestDriver::Click(w, L"closebtn")); });
    EXPECT_EQ(byButton.ShowModal(), 1);
    TestWindow byEscape(L"win.xml");
    byEscape.Create(nullptr, L"modal", kStyleDialog, 0);
    Library::SetModalHook([](CWindowWnd& w) {
        TestDriver::SetCaret(w, L"first", 0, 0); // keys reach the window from the field too
        TestDriver::PressKey(w, kKeyEscape);
    });
    EXPECT_EQ(byEscape.ShowModal(), 0);
}

TEST_F(SurfaceWindowTest, KeysReachTheWindowBeforeTheFocusedEdit) {
    TestWindow window(L"win.xml");
    window.Create(nullptr, L"w", kStyleDialog, 0);
    auto* first = window.Find<CEditUI>(L"first");
    auto* second = window.Find<CEditUI>(L"second");
    first->SetFocus();
    TestDriver::Type(window, L"ab");
    TestDriver::PressKey(window, kKeyReturn);
    // The window sees key codes in upper case (A, B) before the characters arrive with their typed
    // values, and Return's character is 13. OnChar leaves handled false, so the edit still
    // receives the text.
    EXPECT_EQ(window.keys, (std::vector<uint32_t>{'A', 'B', kKeyReturn}));
    EXPECT_EQ(window.chars, (std::vector<uint32_t>{'a', 'b', 13}));
    EXPECT_EQ(first->GetText(), L"ab");
    EXPECT_EQ(TestDriver::FieldText(window), L"ab");

    // A Tab the window takes is consumed; one it leaves moves the focus along the chain.
    window.consumeTab = true;
    // With consumeTab set, MessageHandler marks Tab handled and returns before the default
    // handling.
    TestDriver::PressKey(window, kKeyTab);
    EXPECT_EQ(window.keys.back(), kKeyTab);
    EXPECT_TRUE(first->IsFocused());
    window.consumeTab = false;
    TestDriver::PressKey(window, kKeyTab);
    EXPECT_TRUE(second->IsFocused());
    // Typed text now goes only to second.
    TestDriver::Type(window, L"x");
    EXPECT_EQ(second->GetText(), L"x");
    EXPECT_EQ(first->GetText(), L"ab");
}

TEST_F(SurfaceWindowTest, TimersFollowTheProgramClockUntilKilled) {
    // The fast clock runs program time ahead of real time, so the 5000 ms timer below fires
    // quickly in real time.
    platform::SetClock(std::make_shared<platform::FastClock>(100));
    TestWindow window(L"win.xml");
    window.Create(nullptr, L"w", kStyleDialog, 0);
    ASSERT_TRUE(window.SetTimer(5, 5000)); // 50 ms of real time
    auto ticks = [&] {
        // Counts the timer messages for id 5 that reached HandleCustomMessage.
        size_t n = 0;
        for (const auto& m : window.messages)
            n += m.id == kTimerMessage && m.wParam == 5;
        return n;
    };
    QElapsedTimer t;
    t.start();
    while (ticks() < 2 && t.elapsed() < 3000)
        QTest::qWait(5);
    EXPECT_EQ(ticks(), 2u);
    // Two ticks of 5000 ms mean at least 10000 ms of program time have passed.
    EXPECT_GE(platform::NowMs(), 10000u);
    window.KillTimer(5);
    // 150 ms spans about three more periods, so any tick from a live timer would raise the count
    // above 2.
    TestDriver::Pump(150);
    EXPECT_EQ(ticks(), 2u);
}

TEST_F(SurfaceWindowTest, APopupOfAnOwnerNotYetShownIsCentredOnTheScreen) {
    TestWindow owner(L"win.xml");
    const auto ownerHandle = owner.Create(nullptr, L"owner", kStylePopup, 0);
    // The owner is moved before it is shown. The popup must still centre on the screen's available
    // area, within 2 pixels measured as Manhattan distance.
    owner.MoveWindow(0, 0, 900, 600); // where it lies before the program centres it
    TestWindow popup(L"win.xml");
    popup.Create(ownerHandle, L"popup", kStylePopup, kExStyleToolWindow);
    popup.CenterWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = QtNativeWindow::Of(popup)->Widget()->frameGeometry();
    EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 2);
}

TEST_F(SurfaceWindowTest, QuitMessageEndsTheModalRunAndTheMessageLoop) {
    auto* window = new TestWindow(L"win.xml");
    window->Create(nullptr, L"w", kStyleDialog, 0);
    // The hook posts quit with -1 during the modal run. ShowModal ends, but the window gets no
    // final message and the quit stays posted.
    Library::SetModalHook([](CWindowWnd&) { Library::PostQuit(-1); });
    window->ShowModal();
    EXPECT_TRUE(Library::QuitPosted());
    EXPECT_EQ(window->finals, 0) << "the quit message is not the window's end";
    EXPECT_EQ(Library::MessageLoop(), -1) << "returns at once";
    // Term destroys the remaining window and clears the posted quit.
    QtSurface::Term();
    EXPECT_EQ(window->GetHWND(), nullptr);
    EXPECT_FALSE(Library::QuitPosted());
    delete window;

    // A quit posted from another thread is picked up by the next MessageLoop, which returns its
    // code 3.
    std::thread worker([] { Library::PostQuit(3); });
    worker.join();
    EXPECT_EQ(Library::MessageLoop(), 3);
    QtSurface::Term();
}

TEST_F(SurfaceWindowTest, AnOwnerClosedUnderItsPopupEndsOnceThePopupsCallerHasReturned) {
    TestWindow owner(L"win.xml");
    const auto ownerHandle = owner.Create(nullptr, L"owner", kStyleDialog, 0);
    TestWindow popup(L"win.xml");
    popup.Create(ownerHandle, L"popup", kStylePopup, kExStyleToolWindow);
    int shown = 0;
    // The owner is asked to close while its popup is modal. The popup then ends with 0, and the
    // owner is marked ending, with its final message held until ShowModal has returned.
    Library::SetModalHook([&](CWindowWnd&) {
        ++shown;
        owner.Close(1); // asked to end while its popup is up
        TestDriver::Pump();
    });
    EXPECT_EQ(popup.ShowModal(), 0) << "the popup is closed as if cancelled";
    EXPECT_EQ(popup.finals, 1);
    EXPECT_EQ(owner.finals, 0) << "the owner outlives the popup's caller";
    EXPECT_TRUE(owner.IsEnding());

    TestWindow late(L"win.xml");
    // A popup of an ending owner returns 0 without running the hook, so shown stays 1. The next
    // pump finishes the owner, and its handle no longer maps to a window.
    late.Create(ownerHandle, L"late", kStylePopup, kExStyleToolWindow);
    EXPECT_EQ(late.ShowModal(), 0) << "an ending owner shows no further popup";
    EXPECT_EQ(shown, 1);
    TestDriver::Pump();
    EXPECT_EQ(owner.finals, 1);
    EXPECT_EQ(CWindowWnd::FromHandle(ownerHandle), nullptr);
}

TEST_F(SurfaceWindowTest, AnOwnerClosedUnderItsFolderDialogOutlivesTheDialogsCaller) {
    auto* owner = new TestWindow(L"win.xml");
    const auto handle = owner->Create(nullptr, L"owner", kStyleDialog, 0);
    // The hook closes the owner during the call and returns a path. ChooseFolder still returns
    // that path, and the owner stays mapped to its handle until the next pump.
    uilib::SetChooseFolderHook([&](std::wstring_view) {
        owner->Close(1);
        TestDriver::Pump();
        return std::optional<std::wstring>(L"/tmp");
    });
    EXPECT_EQ(uilib::ChooseFolder(owner, L"Download to"), L"/tmp");
    EXPECT_EQ(CWindowWnd::FromHandle(handle), owner) << "still there for the caller";
    // A second call on the ending window returns no value without calling the hook.
    EXPECT_FALSE(uilib::ChooseFolder(owner, L"again")) << "an ending window asks nothing";
    TestDriver::Pump();
    EXPECT_EQ(CWindowWnd::FromHandle(handle), nullptr);
    EXPECT_EQ(owner->finals, 1);
    // The object is deleted only after its final message has arrived.
    delete owner;
    uilib::SetChooseFolderHook({});
}

TEST_F(SurfaceWindowTest, MenuClicksReachTheOwnerAndCheckMarksSurviveANewMenu) {
    TestWindow owner(L"win.xml");
    owner.Create(nullptr, L"owner", kStyleDialog, 0);
    std::wstring clicked;
    // On a menu click message, the owner records the clicked element's name; the handler returns 0
    // and leaves handled unchanged.
    owner.onMessage = [&](uint32_t m, platform::WParam, platform::LParam, bool&) {
        if (m == kMenuClickMessage)
            clicked = CMenuWnd::GetClickedMenuName();
        return 0;
    };
    MenuCheckMap checks;
    // checks is read and written by both menus in this test. AlignRight puts the right edge at x
    // 400, so the client left plus the 160-pixel width equals 400.
    CMenuWnd* menu =
        CMenuWnd::CreateMenu(&owner, L"menu.xml", {400, 300}, &checks, CMenuWnd::AlignRight);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetNative()->ClientScreenRect().x + 160, 400) << "right-aligned";
    // checks starts empty, so this mark comes from the layout.
    EXPECT_TRUE(menu->FindMenuElement(L"Menu_Test2")->IsChecked()) << "the layout's mark";
    menu->FindMenuElement(L"Menu_Test3")->SetChecked(false);
    ASSERT_TRUE(TestDriver::Click(*menu, L"Menu_Test2"));
    EXPECT_EQ(clicked, L"Menu_Test2");
    EXPECT_TRUE(menu->FindMenuElement(L"Menu_Test2")->IsChecked()) << "a click marks nothing";
    // This uncheck and the earlier one on Test3 are written into checks, so the second menu shows
    // both unchecked although the layout marks them.
    menu->FindMenuElement(L"Menu_Test2")->SetChecked(false);
    TestDriver::Pump(); // the menu closes and goes

    menu = CMenuWnd::CreateMenu(&owner, L"menu.xml", {10, 10}, &checks);
    EXPECT_FALSE(menu->FindMenuElement(L"Menu_Test2")->IsChecked());
    EXPECT_FALSE(menu->FindMenuElement(L"Menu_Test3")->IsChecked());
    menu->FindMenuElement(L"Menu_Test3")->SetChecked(true);
    // A mark set just before Close reaches the map once the menu has gone.
    menu->Close();
    TestDriver::Pump();
    EXPECT_TRUE(checks[L"Menu_Test3"]);
}

TEST_F(SurfaceWindowTest, MemoryFontsStandForTheLayoutsFamilies) {
    // The test needs a font file at this fixed system path and is skipped without it.
    QFile file(QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Light.otf"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "fonts-inter is not installed";
    // Bytes that are not a font give handle 0. A real file registers under an alias family and
    // weight, and MakeFont with that alias resolves to the file's own family at the requested
    // pixel size.
    EXPECT_EQ(uilib::qt::AddMemoryFont("not a font", QStringLiteral("X"), 400), 0);
    const int handle = uilib::qt::AddMemoryFont(
        file.readAll(), QStringLiteral("Helvetica Now Text Light"), QFont::Light);
    ASSERT_GT(handle, 0);
    const QFont font =
        uilib::qt::MakeFont(QStringLiteral("Helvetica Now Text Light"), 15, false, false);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(font).pixelSize(), 15);
    // After removal, the alias no longer resolves to that family.
    uilib::qt::RemoveMemoryFont(handle);
    EXPECT_NE(
        QFontInfo(uilib::qt::MakeFont(QStringLiteral("Helvetica Now Text Light"), 15, false, false))
            .family(),
        QStringLiteral("Inter"));
}

TEST_F(SurfaceWindowTest, ClipboardUrlsAndFolderDialogThroughTheirHooks) {
    // Clipboard text round-trips, including a 300-character string.
    ASSERT_TRUE(uilib::SetClipboardText(L"support@example.test"));
    EXPECT_EQ(uilib::GetClipboardText(), L"support@example.test");
    const std::wstring longText(300, L'x');
    ASSERT_TRUE(uilib::SetClipboardText(longText));
    EXPECT_EQ(uilib::GetClipboardText(), longText);

    std::wstring opened;
    // OpenUrl goes through the hook, which receives the URL unchanged and whose result is
    // returned.
    uilib::SetOpenUrlHook([&](std::wstring_view url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(uilib::OpenUrl(L"https://example.test/"));
    EXPECT_EQ(opened, L"https://example.test/");
    uilib::SetOpenUrlHook({});

    // A hook that returns no value makes ChooseFolder return an empty optional.
    uilib::SetChooseFolderHook([](std::wstring_view) { return std::optional<std::wstring>(); });
    EXPECT_FALSE(uilib::ChooseFolder(nullptr, L"Download to"));
    uilib::SetChooseFolderHook({});

    // The dialog opens where a person keeps downloads (or at home), not in the program's folder.
    const std::filesystem::path start = uilib::FolderDialogStart();
    EXPECT_TRUE(std::filesystem::is_directory(start)) << start;
    EXPECT_NE(start, platform::ExecutableDir());
}

} // namespace
