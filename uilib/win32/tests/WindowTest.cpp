// Windows on the Win32 surface under real messages: the native EDIT over the focused edit,
// keys offered to the window first, modal runs, sent against posted messages, the system's
// broadcasts, and the painted picture.
#include "TestEnvironment.h"
#include "uilib/core/Edit.h"
#include "uilib/core/Library.h"
#include "uilib/core/MenuWnd.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/WindowImplBase.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/core/tests/ZipBuilder.h"
#include "uilib/win32/GdiFonts.h"
#include "uilib/win32/GdiPlus.h"
#include "uilib/win32/TestDriver.h"
#include "uilib/win32/Win32Shadow.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <commctrl.h>
#include <dbt.h>
#include <gtest/gtest.h>
#include <thread>

using namespace uilib::core;
using uilib::win32::TestDriver;
using uilib::win32::Win32NativeWindow;
using uilib::win32::Win32Surface;

namespace {

// A 300 by 200 window with a 40-pixel caption band. login_edit takes at most five characters,
// hides them and shows a tip. third lies to the right of other at x 220. closebtn sits in the
// caption's top-right corner at x 270 to 300. The Text control starts at x 100 and holds one link.
// The tests click and hit-test at points worked out from these positions.
const char* const kLayout = R"(<Window size="300,200" caption="40" roundcorner="4" shadow="true">
  <Font id="0" name="Tahoma" size="14" />
  <Container bkcolor="#FF336699">
    <Edit name="login_edit" pos="10,50,200,30" maxchar="5" password="true" tipvalue="Password" />
    <Edit name="other" pos="10,90,200,30" />
    <Edit name="third" pos="220,90,70,30" />
    <Button name="closebtn" pos="270,0,30,30" />
    <Button name="ok" pos="10,140,80,30" text="OK" tooltip="Confirm" />
    <Text name="terms" pos="100,140,190,30" showhtml="true" align="left"
          text="Read {a https://example.org/terms}the terms{/a}" />
  </Container>
</Window>)";

// One record per message that reaches HandleCustomMessage, with the thread it ran on, so tests can
// check that messages from other threads are handled on the window's thread.
struct Seen {
    uint32_t message;
    platform::WParam wParam;
    DWORD thread;
};

// A two-entry menu, 160 by 60. Each button's name is what GetClickedMenuName reports after a
// click.
const char* const kMenu = R"(<Window size="160,60">
  <Container bkcolor="#FFFFFFFF">
    <Button name="Menu_About" pos="0,0,160,30" text="About" />
    <Button name="Menu_Help" pos="0,30,160,30" text="Help" />
  </Container>
</Window>)";

// Records what each handler is offered (notifications, custom messages, keys and characters), so
// tests can check which handler saw an input and which one took it.
class TestWindow : public WindowImplBase {
public:
    std::wstring GetWindowClassName() const override { return L"KelmoraTestWindow"; }
    std::wstring GetSkinFile() override { return L"win.xml"; }
    void Notify(Notification& msg) override {
        // Each note is "type:sender name", for example "textchanged:login_edit"; a notification
        // without a sender gives "type:".
        notes.push_back(msg.type + L":" + (msg.sender ? msg.sender->GetName() : L""));
        WindowImplBase::Notify(msg);
    }
    platform::LParam HandleCustomMessage(uint32_t m, platform::WParam w, platform::LParam,
                                         bool& handled) override {
        seen.push_back({m, w, GetCurrentThreadId()});
        // Only messages at or above kUserMessage are taken. Lower ones, such as WM_DEVICECHANGE,
        // are recorded and then left to the base class.
        handled = m >= kUserMessage;
        // kUserMessage + 1 answers twice its wParam: a send with 21 returns 42. Every other
        // message answers 0.
        return m == kUserMessage + 1 ? static_cast<platform::LParam>(w * 2) : 0;
    }
    platform::LParam MessageHandler(uint32_t m, platform::WParam w, platform::LParam l,
                                    bool& handled) override {
        // Records the wParam of every message offered here. The key test expects exactly one entry
        // after pressing Enter.
        keys.push_back(static_cast<uint32_t>(w));
        // As the program's pages do: Tab from this edit goes where the window says.
        if (w == VK_TAB && m_pm.GetFocus() == m_pm.FindControl(L"login_edit")) {
            m_pm.SetFocus(m_pm.FindControl(L"third"));
            handled = true;
            return 0;
        }
        return WindowImplBase::MessageHandler(m, w, l, handled);
    }
    platform::LParam OnChar(uint32_t, platform::WParam w, platform::LParam,
                            bool& handled) override {
        chars.push_back(static_cast<wchar_t>(w));
        // A 'q' is taken here and never reaches the edit, so typing "aqb" leaves "ab".
        handled = w == L'q';
        return 0;
    }
    CEditUI* Edit(const wchar_t* name) { return static_cast<CEditUI*>(m_pm.FindControl(name)); }
    HWND Hwnd() { return Win32NativeWindow::Of(*this)->Handle(); }
    // The single native EDIT that the window places over whichever edit has the focus; the same
    // handle is reconfigured when the focus moves.
    HWND Field() { return Win32NativeWindow::Of(*this)->EditHandle(); }

    std::vector<std::wstring> notes;
    std::vector<Seen> seen;
    std::vector<uint32_t> keys;
    std::wstring chars;
    // Counts OnFinalMessage calls. deleteOnFinal lets heap-allocated popups in the modal test free
    // themselves once their window has gone.
    int finals = 0;
    bool deleteOnFinal = false;

protected:
    void OnFinalMessage(platform::WindowHandle) override {
        ++finals;
        if (deleteOnFinal)
            delete this;
    }
};

class WindowTest : public ::testing::Test {
protected:
    // Each test gets a freshly installed surface and a skin archive built in memory holding both
    // layouts, under the names GetSkinFile and CreateMenu ask for.
    void SetUp() override {
        Win32Surface::Install();
        const std::string zip =
            uilib::core::testing::MakeZip({{"win.xml", kLayout}, {"menu.xml", kMenu}});
        ASSERT_TRUE(Library::Skin().Open(zip.data(), zip.size()));
    }
    void TearDown() override {
        // The modal hook is cleared first: it captures a finished test's locals by reference and
        // must not run again after the test ends.
        Library::SetModalHook({});
        Win32Surface::Term();
    }
    // Reads at most 255 characters plus the terminator; a field with no text gives an empty
    // string.
    static std::wstring FieldText(HWND field) {
        wchar_t text[256] = {};
        GetWindowTextW(field, text, 256);
        return text;
    }
};

} // namespace

TEST_F(WindowTest, TheFieldFollowsTheFocusedEditWithItsLimitPasswordAndTip) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"t", kStyleDialog, 0), nullptr);
    ASSERT_TRUE(TestDriver::Click(window, L"login_edit"));
    ASSERT_TRUE(TestDriver::FieldShown(window));
    HWND field = window.Field();
    EXPECT_EQ(SendMessageW(field, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
    EXPECT_EQ(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 5);
    wchar_t tip[32] = {};
    SendMessageW(field, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(tip), 32);
    EXPECT_STREQ(tip, L"Password");

    // Seven characters are typed into a five-character edit. Only a, b, c, d and e change the
    // text, so exactly five textchanged notes arise; f and g are dropped without a note.
    TestDriver::Type(window, L"abcdefg");
    EXPECT_EQ(window.Edit(L"login_edit")->GetText(), L"abcde") << "typing stops at the limit";
    EXPECT_EQ(FieldText(field), L"abcde");
    EXPECT_EQ(std::count(window.notes.begin(), window.notes.end(), L"textchanged:login_edit"), 5);

    // Pasting over the whole text keeps to the limit too.
    ASSERT_TRUE(TestDriver::SetCaret(window, L"login_edit", 0, 5));
    TestDriver::Paste(window, L"1234567");
    EXPECT_EQ(window.Edit(L"login_edit")->GetText(), L"12345");
    EXPECT_EQ(FieldText(field), L"12345");

    ASSERT_TRUE(TestDriver::Click(window, L"other"));
    // Moving the focus to other reconfigures the same field: its password character is cleared and
    // its text is replaced by the new edit's empty text.
    EXPECT_EQ(SendMessageW(window.Field(), EM_GETPASSWORDCHAR, 0, 0), 0) << "a plain edit";
    EXPECT_EQ(FieldText(window.Field()), L"");
    TestDriver::Paste(window, L"pasted");
    EXPECT_EQ(window.Edit(L"other")->GetText(), L"pasted");
    EXPECT_NE(std::find(window.notes.begin(), window.notes.end(), L"killfocus:login_edit"),
              window.notes.end());

    ASSERT_TRUE(TestDriver::Click(window, L"ok"));
    // A button cannot hold the focus for typing, so the field is hidden.
    EXPECT_FALSE(TestDriver::FieldShown(window)) << "no edit has the focus";
    EXPECT_EQ(Win32NativeWindow::Of(window)->ToolTipText(), L"Confirm") << "the button's tip";
    HWND tipWindow = FindWindowW(TOOLTIPS_CLASSW, nullptr);
    ASSERT_NE(tipWindow, nullptr);
    wchar_t text[32] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window.Hwnd();
    // The tool is looked up with the window's own handle as its id.
    tool.uId = reinterpret_cast<UINT_PTR>(window.Hwnd());
    tool.lpszText = text;
    SendMessageW(tipWindow, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Confirm");
    // The point (150, 100) lies over other, which has no tooltip, so the tip text is cleared.
    TestDriver::MoveTo(window, {150, 100});
    EXPECT_EQ(Win32NativeWindow::Of(window)->ToolTipText(), L"");
    // With the field hidden, keyboard focus stays on the top-level window itself.
    EXPECT_EQ(GetFocus(), window.Hwnd());
}

TEST_F(WindowTest, TheFieldDrawsChineseInTheCjkFamilyAndLatinInTheLayoutsFont) {
    // The memory fonts have no CJK glyphs: a Chinese cue banner or text in them is boxes.
    const std::wstring cjk = uilib::win32::CjkFamily(L"请输入");
    // CjkFamily returns an empty name when no installed family can draw the given text; the test
    // cannot run then.
    if (cjk.empty())
        GTEST_SKIP() << "no CJK family installed";
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"t", kStyleDialog, 0), nullptr);
    window.Edit(L"other")->SetTipValue(L"请输入提示");
    window.Edit(L"login_edit")->SetTipValue(L"请输入密码");
    // Selects the field's current font into a device context to read its face name, then restores
    // the old font and releases the context.
    auto face = [&] {
        HDC dc = GetDC(window.Field());
        HGDIOBJ old = SelectObject(
            dc, reinterpret_cast<HFONT>(SendMessageW(window.Field(), WM_GETFONT, 0, 0)));
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        SelectObject(dc, old);
        ReleaseDC(window.Field(), dc);
        return std::wstring(name);
    };
    ASSERT_TRUE(TestDriver::Click(window, L"other"));
    EXPECT_EQ(face(), cjk) << "the cue banner";
    TestDriver::Type(window, L"abc");
    // Once Latin text replaces the cue banner, the field switches back to the layout's font.
    EXPECT_NE(face(), cjk) << "Latin text";
    TestDriver::Paste(window, L"提示");
    EXPECT_EQ(face(), cjk) << "Chinese text";

    ASSERT_TRUE(TestDriver::Click(window, L"login_edit"));
    EXPECT_EQ(face(), cjk) << "the password's cue banner";
    TestDriver::Type(window, L"ab");
    // The dots drawn for a password are not Chinese, so the layout's font returns even though the
    // tip was Chinese.
    EXPECT_NE(face(), cjk) << "a password's dots";
}

TEST_F(WindowTest, ALinkTakesTheClicksOnItsOwnWordsOnly) {
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    // Pumping lets the layout run, so the Text control has its position before the clicks.
    TestDriver::Pump();
    auto clickedLinks = [&] {
        return std::count(window.notes.begin(), window.notes.end(), L"link:terms");
    };
    // The Text control starts at x 100, so x 103 falls within the first word. y 155 is halfway
    // down its band, 140 to 170.
    TestDriver::ClickAt(window, {103, 155}); // on "Read"
    EXPECT_EQ(clickedLinks(), 0);
    // x 285 lies inside the control but past the text's last glyph.
    TestDriver::ClickAt(window, {285, 155}); // past the end of the text
    EXPECT_EQ(clickedLinks(), 0);
    // "the terms" starts after "Read " in the window's default font.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Win32NativeWindow::Of(window)->Fonts().Get(-1));
    SIZE before{}, whole{};
    GetTextExtentPoint32W(dc, L"Read ", 5, &before);
    GetTextExtentPoint32W(dc, L"Read the terms", 14, &whole);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Clicks halfway between the end of "Read " and the end of the whole text, offset by the
    // control's left edge. For example, extents of 30 and 80 give x 100 + 55 = 155, inside "the
    // terms".
    TestDriver::ClickAt(window, {100 + (before.cx + whole.cx) / 2, 155});
    EXPECT_EQ(clickedLinks(), 1);
}

TEST_F(WindowTest, KeysReachTheWindowsHandlerBeforeTheField) {
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    ASSERT_TRUE(TestDriver::Click(window, L"login_edit"));

    // With login_edit focused, the window's handler moves the focus to third and marks the key
    // handled, so the focus chain does not also move it to other.
    TestDriver::PressKey(window, VK_TAB);
    EXPECT_EQ(window.m_pm.GetFocus(), window.m_pm.FindControl(L"third"))
        << "the handler's Tab, and not the focus chain's as well";
    EXPECT_EQ(window.chars.find(L'\t'), std::wstring::npos) << "a taken key types nothing";

    // The focus is now on third, so the typed characters land there.
    TestDriver::Type(window, L"aqb");
    EXPECT_EQ(window.Edit(L"third")->GetText(), L"ab") << "the window took the q";
    EXPECT_EQ(FieldText(window.Field()), L"ab");

    // Both buffers are cleared so that only Enter's messages are counted.
    window.keys.clear();
    window.chars.clear();
    TestDriver::PressKey(window, VK_RETURN);
    EXPECT_EQ(window.keys, std::vector<uint32_t>{VK_RETURN});
    EXPECT_EQ(window.chars, L"\r") << "Enter is seen as key-down and as character, once each";

    // Backspace removes the last character, "b", in both the control and the native field.
    TestDriver::PressKey(window, VK_BACK);
    EXPECT_EQ(window.Edit(L"third")->GetText(), L"a");
    EXPECT_EQ(FieldText(window.Field()), L"a");
}

TEST_F(WindowTest, ModalRunsReturnWhatEndedThemWithTheOwnerDisabledMeanwhile) {
    TestWindow owner;
    const auto ownerHandle = owner.Create(nullptr, L"owner", kStyleDialog, 0);
    struct Case {
        const char* how;
        int expected;
    };
    // Each case ends the run differently: the close button gives 1, Close(7) gives 7, and Escape
    // gives 0.
    for (const Case& c : {Case{"closebtn", 1}, Case{"close 7", 7}, Case{"escape", 0}}) {
        // A fresh heap popup for each case; deleteOnFinal frees it once its window is destroyed,
        // so no delete follows.
        auto* popup = new TestWindow;
        popup->deleteOnFinal = true;
        popup->Create(ownerHandle, L"popup", kStylePopup, kExStyleToolWindow);
        BOOL ownerEnabled = TRUE;
        // The hook runs inside the modal run. It records whether the owner is enabled at that
        // moment and then ends the run the way the case says.
        Library::SetModalHook([&](CWindowWnd& w) {
            ownerEnabled = IsWindowEnabled(owner.Hwnd());
            const std::string how = c.how;
            if (how == "closebtn")
                EXPECT_TRUE(TestDriver::Click(w, L"closebtn"));
            else if (how == "escape")
                TestDriver::PressKey(w, VK_ESCAPE);
            else
                w.Close(7);
        });
        EXPECT_EQ(popup->ShowModal(), c.expected) << c.how;
        EXPECT_FALSE(ownerEnabled) << c.how;
        // Once the modal run has returned, the owner must be enabled again.
        EXPECT_TRUE(IsWindowEnabled(owner.Hwnd())) << c.how;
    }
}

TEST_F(WindowTest, SentMessagesWaitPostedOnesQueueAndBroadcastsArrive) {
    TestWindow window;
    const auto handle = window.Create(nullptr, L"t", kStyleDialog, 0);
    const DWORD ui = GetCurrentThreadId();
    // Pumping first drains the messages from creation, so seen holds only what the test sends.
    TestDriver::Pump();
    window.seen.clear();

    EXPECT_TRUE(platform::PostToWindow(handle, kUserMessage + 2, 3, 0));
    EXPECT_TRUE(window.seen.empty()) << "posted: handled when the queue is pumped";
    TestDriver::Pump();
    ASSERT_EQ(window.seen.size(), 1u);

    std::atomic<bool> done{false};
    platform::LParam answer = 0;
    // SendToWindow blocks the worker until the window's thread has handled the message. The loop
    // below must keep pumping, or the worker would never return and join would wait for ever.
    std::thread worker([&] {
        answer = platform::SendToWindow(handle, kUserMessage + 1, 21, 0);
        done = true;
    });
    while (!done)
        TestDriver::Pump(5);
    worker.join();
    EXPECT_EQ(answer, 42) << "the handler's result comes back to the sender";
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[1].thread, ui) << "handled on the window's thread";

    // The system's volume broadcast (sent, as it carries a pointer) reaches the handler as the
    // program's messages do.
    DEV_BROADCAST_HDR volume{sizeof(volume), DBT_DEVTYP_VOLUME, 0};
    SendMessageW(window.Hwnd(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                 reinterpret_cast<LPARAM>(&volume));
    EXPECT_EQ(window.seen.back().message, uint32_t{WM_DEVICECHANGE});
    EXPECT_EQ(window.seen.back().wParam, 0x8000u);
    // The volume watcher's imitation of it is posted from its own thread, without a pointer,
    // which the system refuses to post: it arrives all the same, on the window's thread.
    window.seen.clear();
    // The thread is joined before pumping, so the post has surely been queued when Pump runs.
    std::thread([&] {
        EXPECT_TRUE(platform::PostToWindow(handle, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0));
    }).join();
    TestDriver::Pump();
    ASSERT_EQ(window.seen.size(), 1u);
    EXPECT_EQ(window.seen[0].wParam, WPARAM{DBT_DEVICEREMOVECOMPLETE});
    EXPECT_EQ(window.seen[0].thread, ui);

    // WM_CLOSE from another thread (the watchdog's) ends the window the library's way.
    std::thread([&] { platform::PostToWindow(handle, WM_CLOSE, 0, 0); }).join();
    TestDriver::Pump();
    EXPECT_EQ(window.finals, 1);
    // After the close the wrapper no longer holds a handle, and the old handle refuses posts.
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_FALSE(platform::PostToWindow(handle, kUserMessage + 2, 0, 0));
    std::thread([&] { answer = platform::SendToWindow(handle, kUserMessage + 1, 5, 0); }).join();
    // The send from another thread returns at once with 0, because nothing handles it.
    EXPECT_EQ(answer, 0) << "a window that has gone answers nothing";
}

TEST_F(WindowTest, TheWindowIsShapedAndPaintedAsItsLayoutSays) {
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    TestDriver::Pump();
    HWND hwnd = window.Hwnd();
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client area is exactly the layout's size, 300 by 200.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(hwnd, region), ERROR) << "rounded corners";
    // The rounded corners cut the corner pixel out of the window region, while the centre stays
    // inside it.
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 150, 100));
    DeleteObject(region);
    // shadow="true" shows up as the class's drop-shadow style.
    EXPECT_TRUE(GetClassLongPtrW(hwnd, GCL_STYLE) & CS_DROPSHADOW);

    // WM_NCHITTEST takes screen coordinates, so the client point is converted first.
    auto hit = [&](int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    };
    EXPECT_EQ(hit(150, 10), HTCAPTION) << "the caption band drags the window";
    // (285, 10) is inside the caption band but over closebtn, which spans x 270 to 300 and y 0 to
    // 30, so it stays a client hit.
    EXPECT_EQ(hit(285, 10), HTCLIENT) << "its buttons take clicks";
    EXPECT_EQ(hit(150, 100), HTCLIENT);

    const auto png = testing_env::MakeTempDir("grab") / "window.png";
    ASSERT_TRUE(TestDriver::Grab(window, png.string()));
    Gdiplus::Bitmap picture(png.wstring().c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(picture.GetWidth(), 300u);
    Gdiplus::Color color;
    // (150, 190) lies below every control (the lowest ends at y 170), so the pixel shows the
    // container's background colour.
    picture.GetPixel(150, 190, &color);
    EXPECT_EQ(color.GetValue(), 0xFF336699u);
}

TEST_F(WindowTest, TheLayeredShadowLiesAroundItsWindowAndFollowsIt) {
    // Windows' shadow (under Wine windows take the class's drop shadow instead).
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    HWND target = window.Hwnd();
    uilib::win32::ShadowWindow shadow(target, 4);
    // The shadow is found by its class and empty title; there is exactly one shadow in this test.
    HWND layer = FindWindowW(L"KelmoraShadow", L"");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(GetWindowLongW(layer, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetWindowLongW(layer, GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "clicks pass through";

    SetWindowPos(target, nullptr, 100, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Follow is called after each change to the target: it places the shadow kMargin pixels
    // outside the window on every side, or hides it.
    shadow.Follow();
    RECT r{};
    GetWindowRect(layer, &r);
    const int m = uilib::win32::ShadowWindow::kMargin;
    EXPECT_EQ(r.left, 100 - m);
    EXPECT_EQ(r.right - r.left, 300 + 2 * m);
    EXPECT_EQ(r.bottom - r.top, 200 + 2 * m);
    EXPECT_TRUE(IsWindowVisible(layer));

    ShowWindow(target, SW_HIDE);
    shadow.Follow();
    EXPECT_FALSE(IsWindowVisible(layer)) << "hidden with its window";
}

TEST_F(WindowTest, OnADenseScreenTheWindowScalesAndInputMapsBack) {
    // The override is reset right after Create, so only this window is created at scale 2.
    Win32NativeWindow::SetScaleOverride(2.0);
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    Win32NativeWindow::SetScaleOverride(0);
    HWND hwnd = window.Hwnd();
    RECT client{};
    GetClientRect(hwnd, &client);
    // The layout's 300 pixels at scale 2 give a client area 600 wide.
    EXPECT_EQ(client.right, 600);
    EXPECT_EQ(window.m_pm.GetClientSize().width, 300) << "the controls keep the layout's pixels";
    // The screen point (300, 30) maps back to (150, 15) in layout pixels, inside the 40-pixel
    // caption band.
    POINT caption{300, 30};
    ClientToScreen(hwnd, &caption);
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);

    ASSERT_TRUE(TestDriver::Click(window, L"other"));
    EXPECT_EQ(window.m_pm.GetFocus(), window.m_pm.FindControl(L"other"));
    RECT field{};
    GetWindowRect(window.Field(), &field);
    // Maps both corners of the field's screen rectangle into the window's client coordinates; the
    // RECT is treated as two POINTs.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&field), 2);
    // other spans x 10 to 210 in the layout, which is 20 to 420 at scale 2.
    EXPECT_EQ(field.left, 20) << "over the edit's text box in screen pixels";
    EXPECT_EQ(field.right, 420);
    TestDriver::Type(window, L"ok");
    EXPECT_EQ(window.Edit(L"other")->GetText(), L"ok");

    const auto png = testing_env::MakeTempDir("dense") / "window.png";
    ASSERT_TRUE(TestDriver::Grab(window, png.string()));
    Gdiplus::Bitmap picture(png.wstring().c_str());
    EXPECT_EQ(picture.GetWidth(), 600u);
    Gdiplus::Color color;
    // (590, 390) maps to (295, 195) in layout pixels, in the container near its bottom-right
    // corner but clear of the rounded edge.
    picture.GetPixel(590, 390, &color);
    EXPECT_EQ(color.GetValue(), 0xFF336699u);
}

TEST_F(WindowTest, AMenuEntrysClickReachesItsOwnerAsANativeMessageAndClosesTheMenu) {
    TestWindow window;
    window.Create(nullptr, L"t", kStyleDialog, 0);
    TestDriver::Pump();
    // The menu opens at (20, 40), and its top-left corner is aligned to that point.
    CMenuWnd* menu = CMenuWnd::CreateMenu(&window, L"menu.xml", {20, 40}, nullptr,
                                          CMenuWnd::AlignLeft | CMenuWnd::AlignTop);
    ASSERT_NE(menu, nullptr);
    TestDriver::Pump();
    const auto menuHandle = menu->GetHWND();
    HWND native = Win32NativeWindow::Of(*menu)->Handle();
    // The menu is owned by the test window and stays above other windows.
    EXPECT_EQ(GetWindow(native, GW_OWNER), window.Hwnd());
    EXPECT_TRUE(GetWindowLongW(native, GWL_EXSTYLE) & WS_EX_TOPMOST);
    window.seen.clear();
    ASSERT_TRUE(TestDriver::Click(*menu, L"Menu_Help"));
    TestDriver::Pump();
    ASSERT_FALSE(window.seen.empty());
    // The click reaches the owner's HandleCustomMessage as a native message, so it appears in
    // seen.
    EXPECT_EQ(window.seen.front().message, kMenuClickMessage);
    EXPECT_EQ(window.seen.front().message, 1145u);
    // The name of the last clicked entry is kept after the menu window has gone.
    EXPECT_EQ(CMenuWnd::GetClickedMenuName(), L"Menu_Help");
    // Once the menu is destroyed, its old handle no longer resolves to a window object.
    EXPECT_EQ(CWindowWnd::FromHandle(menuHandle), nullptr) << "the menu closed after the click";
    EXPECT_FALSE(IsWindow(native));
}
