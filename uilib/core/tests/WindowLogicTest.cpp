// The window logic over a scripted surface: messages across threads, modal runs and their
// results, a window's end waiting for the runs over it, the quit code, timers, menus.
#include "ScriptedSurface.h"
#include "ZipBuilder.h"
#include "platform/Clock.h"
#include "platform/testing/VirtualClock.h"
#include "uilib/core/Library.h"
#include "uilib/core/MenuWnd.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/core/WindowRegistry.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace uilib::core;
using uilib::core::testing::RecordingNativeWindow;
using uilib::core::testing::ScriptedSurface;

namespace {

// The caption height, round corner and shadow are checked against the native window's look. The
// closebtn spans x 170 to 200 and y 0 to 30, where the key test clicks at (180,10).
const char* const kWindow = R"(<Window size="200,100" caption="30" roundcorner="6" shadow="true">
  <Container>
    <Edit name="first" pos="0,0,100,30" />
    <Button name="closebtn" pos="170,0,30,30" />
  </Container>
</Window>)";

// The two rows are 30 high each, so a click at y 40 hits Menu_Mark. The 160 by 60 size also fixes
// where a right- and bottom-aligned menu opens.
const char* const kMenu = R"(<Window size="160,60">
  <Container>
    <Button name="Menu_About" pos="0,0,160,30" />
    <Option name="Menu_Mark" pos="0,30,160,30" />
  </Container>
</Window>)";

struct Message {
    uint32_t id;
    platform::WParam wParam;
};

// Logs every custom message with its wParam and marks only ids at or above kUserMessage as
// handled. It answers kUserMessage + 1 with twice its wParam, so a sent message's result can be
// checked: 21 gives 42.
class TestWindow : public WindowImplBase {
public:
    std::wstring GetWindowClassName() const override { return L"TestWindow"; }
    std::wstring GetSkinFile() override { return L"win.xml"; }
    platform::LParam HandleCustomMessage(uint32_t m, platform::WParam w, platform::LParam,
                                         bool& handled) override {
        messages.push_back({m, w});
        handled = m >= kUserMessage;
        if (m == kUserMessage + 1)
            return static_cast<platform::LParam>(w * 2);
        return 0;
    }
    // The cast holds because ScriptedSurface creates every native window as a
    // RecordingNativeWindow.
    RecordingNativeWindow& Native() { return *static_cast<RecordingNativeWindow*>(GetNative()); }

    std::vector<Message> messages;
    int finals = 0;
    bool deleteOnFinal = false;

protected:
    // Counts final messages. A heap window with deleteOnFinal set frees itself here, so the test
    // must not touch it after its end.
    void OnFinalMessage(platform::WindowHandle) override {
        ++finals;
        if (deleteOnFinal)
            delete this;
    }
};

class WindowLogicTest : public ::testing::Test {
protected:
    // The skin is opened into the process-wide archive and the surface is installed before any
    // window is created, since Create reads win.xml and asks the surface for a native window.
    void SetUp() override {
        const std::string zip =
            uilib::core::testing::MakeZip({{"win.xml", kWindow}, {"menu.xml", kMenu}});
        ASSERT_TRUE(Library::Skin().Open(zip.data(), zip.size()));
        SetSurface(&surface);
        WindowRegistry::InstallMessageSink();
    }
    // Leftover queued work runs first, while the surface is still set. Then the process-wide modal
    // hook, quit state, surface, message sink and clock are reset, so no test sees another's.
    void TearDown() override {
        surface.Pump();
        Library::SetModalHook({});
        Library::ResetQuit();
        SetSurface(nullptr);
        platform::SetMessageSink(nullptr);
        platform::SetClock(std::make_shared<platform::SystemClock>());
    }
    ScriptedSurface surface;
};

TEST_F(WindowLogicTest, PostedMessagesQueueSentOnesWaitAndGoneWindowsAnswerNothing) {
    TestWindow window;
    const auto hwnd = window.Create(nullptr, L"w", kStyleDialog, 0);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(CWindowWnd::FromHandle(hwnd), &window);

    // Posting only queues work on the surface, and the handler runs when Pump drains the queue.
    EXPECT_TRUE(platform::PostToWindow(hwnd, kUserMessage + 5, 1, 0));
    EXPECT_TRUE(platform::PostToWindow(hwnd, kUserMessage + 6, 2, 0));
    EXPECT_TRUE(window.messages.empty()) << "posted: nothing before the loop runs";
    surface.Pump();
    ASSERT_EQ(window.messages.size(), 2u);
    // Order is kept: the second posted message arrives second.
    EXPECT_EQ(window.messages[1].wParam, 2u);

    // On the window's own thread a send runs the handler at once and returns its result.
    EXPECT_EQ(platform::SendToWindow(hwnd, kUserMessage + 1, 21, 0), 42) << "direct on its thread";

    std::atomic<bool> returned{false};
    platform::LParam answer = 0;
    std::thread worker([&] {
        answer = platform::SendToWindow(hwnd, kUserMessage + 1, 5, 0);
        returned = true;
    });
    // The worker's send waits for the UI thread, and pumping lets it through. The loop stops once
    // the fourth message (two posted, one direct, this one) is logged or the worker has returned.
    while (!returned && window.messages.size() < 4)
        surface.Pump();
    worker.join();
    EXPECT_EQ(answer, 10);

    // Once destroyed, the handle maps to no window. Posts to it fail, and a send from another
    // thread returns 0 without waiting.
    window.DestroyWithoutFinalMessage();
    EXPECT_EQ(CWindowWnd::FromHandle(hwnd), nullptr);
    EXPECT_FALSE(platform::PostToWindow(hwnd, kUserMessage + 5, 0, 0));
    std::thread late([&] { answer = platform::SendToWindow(hwnd, kUserMessage + 1, 5, 0); });
    late.join();
    EXPECT_EQ(answer, 0);
    TestWindow other;
    // A new window gets a different handle, so a stale handle cannot reach it.
    EXPECT_NE(other.Create(nullptr, L"w", kStyleDialog, 0), hwnd) << "handles are not reused";
}

TEST_F(WindowLogicTest, ModalRunsReturnWhatCloseGotWithTheOwnerDisabledMeanwhile) {
    TestWindow owner;
    const auto ownerHandle = owner.Create(nullptr, L"owner", kStyleDialog, 0);
    EXPECT_EQ(owner.Native().client.width, 200) << "the layout's size";
    EXPECT_EQ(owner.Native().look.roundCorner, 6);
    EXPECT_TRUE(owner.Native().look.shadow);
    // ShowModal must return whatever Close was given, 0 included.
    for (int result : {0, 1, 7}) {
        auto* popup = new TestWindow;
        popup->deleteOnFinal = true;
        popup->Create(ownerHandle, L"popup", kStylePopup, kExStyleToolWindow);
        bool ownerDisabled = false;
        // The hook is called while the popup is shown modally. It records that the owner is
        // disabled at that point, checks that the popup is modal, then closes with the result.
        Library::SetModalHook([&](CWindowWnd& w) {
            ownerDisabled = !owner.Native().enabled;
            EXPECT_TRUE(static_cast<TestWindow&>(w).Native().modal);
            w.Close(result);
        });
        EXPECT_EQ(popup->ShowModal(), result);
        EXPECT_TRUE(ownerDisabled);
        // The owner is enabled again once the run is over.
        EXPECT_TRUE(owner.Native().enabled);
    }

    // Nested runs: each returns its own value, innermost first.
    TestWindow outer, inner;
    const auto outerHandle = outer.Create(ownerHandle, L"outer", kStylePopup, 0);
    inner.Create(outerHandle, L"inner", kStylePopup, 0);
    int innerResult = -1;
    // The outer hook opens inner modally, so two runs nest and maxDepth reaches 2. Inner closes
    // with 4 before outer closes with 3.
    Library::SetModalHook([&](CWindowWnd& w) {
        if (&w == &outer) {
            innerResult = inner.ShowModal();
            outer.Close(3);
        } else {
            inner.Close(4);
        }
    });
    EXPECT_EQ(outer.ShowModal(), 3);
    EXPECT_EQ(innerResult, 4);
    EXPECT_EQ(surface.maxDepth, 2);
    // Each window gets exactly one final message, even though both ended inside nested runs.
    EXPECT_EQ(outer.finals, 1);
    EXPECT_EQ(inner.finals, 1);
}

TEST_F(WindowLogicTest, AWindowClosedUnderItsPopupEndsOnlyAfterThePopupsCallerReturned) {
    auto* owner = new TestWindow;
    owner->deleteOnFinal = true;
    const auto ownerHandle = owner->Create(nullptr, L"owner", kStyleDialog, 0);
    TestWindow popup;
    popup.Create(ownerHandle, L"popup", kStylePopup, kExStyleToolWindow);
    int shown = 0;
    Library::SetModalHook([&](CWindowWnd&) {
        ++shown;
        owner->Close(1); // asked to end while its popup is up
        // Running the queued work here does not end the owner yet. Its end waits until
        // popup.ShowModal has returned to the test.
        surface.Pump();
    });
    EXPECT_EQ(popup.ShowModal(), 0) << "the popup is closed as if cancelled";
    EXPECT_EQ(popup.finals, 1);
    ASSERT_EQ(CWindowWnd::FromHandle(ownerHandle), owner) << "the owner outlives the caller";
    EXPECT_TRUE(owner->IsEnding());
    // Not ended yet: the handle still maps to the owner, and no final message has come.
    EXPECT_EQ(owner->finals, 0);

    // An ending owner shows no further popup.
    TestWindow late;
    late.Create(ownerHandle, L"late", kStylePopup, kExStyleToolWindow);
    EXPECT_EQ(late.ShowModal(), 0);
    // The hook ran only for the first popup. The late popup returned 0 without a modal run, yet
    // still got its final message.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(late.finals, 1);

    surface.Pump(); // back in the loop: the owner's end was queued
    EXPECT_EQ(CWindowWnd::FromHandle(ownerHandle), nullptr);

    // The same for a system loop over the window (the folder dialog).
    auto* window = new TestWindow;
    window->deleteOnFinal = true;
    const auto handle = window->Create(nullptr, L"w", kStyleDialog, 0);
    // RunOwnedLoop counts as a run over the window, like a modal popup. Close inside it leaves the
    // window alive, and its end runs on the first Pump after the loop returns.
    window->RunOwnedLoop([&] {
        window->Close(1);
        surface.Pump();
        EXPECT_EQ(CWindowWnd::FromHandle(handle), window);
    });
    surface.Pump();
    EXPECT_EQ(CWindowWnd::FromHandle(handle), nullptr);
}

TEST_F(WindowLogicTest, TheQuitMessageEndsEveryRunAndGivesItsCode) {
    TestWindow window;
    window.Create(nullptr, L"w", kStyleDialog, 0);
    std::thread poster;
    // The quit comes from another thread while the modal run waits. It ends the run, and ShowModal
    // returns 0 rather than the quit code.
    Library::SetModalHook([&](CWindowWnd&) { poster = std::thread([] { Library::PostQuit(3); }); });
    EXPECT_EQ(window.ShowModal(), 0) << "ended by the quit message, not by Close";
    poster.join();
    EXPECT_EQ(Library::MessageLoop(), 3) << "already posted: at once";
}

TEST_F(WindowLogicTest, TimersFollowTheProgramClockUntilKilled) {
    // The virtual clock moves only when the test sleeps on it; TearDown puts the system clock
    // back.
    auto clock = std::make_shared<testing_env::VirtualClock>();
    platform::SetClock(clock);
    TestWindow window;
    window.Create(nullptr, L"w", kStyleDialog, 0);
    ASSERT_TRUE(window.SetTimer(5, 5000));
    // SetTimer asked the surface to wake for timers after a nonzero wait.
    EXPECT_GT(surface.timerWait, 0u);
    auto ticks = [&] {
        size_t n = 0;
        for (const Message& m : window.messages)
            n += m.id == kTimerMessage && m.wParam == 5;
        return n;
    };
    // At 4999 ms the 5000 ms timer has not fired. It fires at 5000 and again at 10000, which gives
    // 2 ticks.
    clock->SleepMs(4999);
    WindowRegistry::RunTimers();
    surface.Pump();
    EXPECT_EQ(ticks(), 0u);
    clock->SleepMs(1);
    WindowRegistry::RunTimers();
    clock->SleepMs(5000);
    WindowRegistry::RunTimers();
    surface.Pump();
    EXPECT_EQ(ticks(), 2u);
    // After KillTimer, another 5000 ms adds no tick.
    window.KillTimer(5);
    clock->SleepMs(5000);
    WindowRegistry::RunTimers();
    surface.Pump();
    EXPECT_EQ(ticks(), 2u);
}

TEST_F(WindowLogicTest, KeysAndClicksReachTheWindowBeforeTheControls) {
    TestWindow window;
    window.Create(nullptr, L"w", kStyleDialog, 0);
    // Escape sent to the modal window's paint manager ends the run with 0.
    Library::SetModalHook([](CWindowWnd& w) { w.GetPaintManager()->KeyDown(kKeyEscape, false); });
    EXPECT_EQ(window.ShowModal(), 0) << "Escape cancels";

    TestWindow second;
    second.Create(nullptr, L"w", kStyleDialog, 0);
    Library::SetModalHook([](CWindowWnd& w) {
        // (180,10) lies inside closebtn, and a down and an up there make a click, which closes the
        // window with 1.
        w.GetPaintManager()->MouseDown({180, 10}, MouseButton::Left);
        w.GetPaintManager()->MouseUp({180, 10}, MouseButton::Left);
    });
    EXPECT_EQ(second.ShowModal(), 1) << "closebtn closes with 1";
}

TEST_F(WindowLogicTest, AMenuClickIsSentToItsOwnerAndEndsTheMenu) {
    TestWindow owner;
    const auto ownerHandle = owner.Create(nullptr, L"owner", kStyleDialog, 0);
    MenuCheckMap marks{{L"Menu_Mark", true}};
    // Aligned right and bottom at (500,400), the 160 by 60 menu ends at that point: 500 - 160 =
    // 340 and 400 - 60 = 340.
    CMenuWnd* menu = CMenuWnd::CreateMenu(&owner, L"menu.xml", {500, 400}, &marks,
                                          CMenuWnd::AlignRight | CMenuWnd::AlignBottom);
    ASSERT_NE(menu, nullptr);
    const auto menuHandle = menu->GetHWND();
    EXPECT_EQ(menu->GetNative()->ClientScreenRect().x, 340);
    EXPECT_EQ(menu->GetNative()->ClientScreenRect().y, 340);
    EXPECT_TRUE(menu->FindMenuElement(L"Menu_Mark")->IsChecked()) << "the map's mark";

    // (10,40) is in the second row, Menu_Mark, which spans y 30 to 60.
    menu->GetPaintManager()->MouseDown({10, 40}, MouseButton::Left);
    menu->GetPaintManager()->MouseUp({10, 40}, MouseButton::Left);
    // The click reaches the owner at once, before any Pump.
    ASSERT_FALSE(owner.messages.empty());
    EXPECT_EQ(owner.messages.back().id, kMenuClickMessage);
    EXPECT_EQ(CMenuWnd::GetClickedMenuName(), L"Menu_Mark");
    EXPECT_TRUE(marks[L"Menu_Mark"]) << "a click leaves the marks to the program";
    // The menu's end is queued, so the menu is gone only after Pump.
    surface.Pump();
    EXPECT_EQ(CWindowWnd::FromHandle(menuHandle), nullptr);

    // A menu left open ends with its owner.
    CMenuWnd* open = CMenuWnd::CreateMenu(&owner, L"menu.xml", {0, 0});
    const auto openHandle = open->GetHWND();
    // Closing the owner also ends the menu still open over it, both after one Pump.
    owner.Close(1);
    surface.Pump();
    EXPECT_EQ(CWindowWnd::FromHandle(ownerHandle), nullptr);
    EXPECT_EQ(CWindowWnd::FromHandle(openHandle), nullptr);
}

} // namespace
