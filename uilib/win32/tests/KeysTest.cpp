// The keyboard alone drives a window on this surface: keys typed where the system's keyboard
// focus is (the window, its native field, a menu) reach the core as on the Qt surface: Tab and
// Shift+Tab along the controls with the focus ring painted, Space and Enter press, the arrows
// move in a menu opened from the keyboard, Escape closes it and gives the keys back.
#include "TestEnvironment.h"
#include "platform/TextCodec.h"
#include "uilib/core/Library.h"
#include "uilib/core/MenuWnd.h"
#include "uilib/core/Option.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/WindowImplBase.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/core/tests/ZipBuilder.h"
#include "uilib/win32/GdiPlus.h"
#include "uilib/win32/TestDriver.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <gtest/gtest.h>

using namespace uilib::core;
using uilib::win32::TestDriver;
using uilib::win32::Win32NativeWindow;
using uilib::win32::Win32Surface;

namespace {

const char* const kLayout = R"(<Window size="300,200">
  <Font id="0" name="Tahoma" size="14" />
  <Container bkcolor="#FFFFFFFF">
    <Edit name="name" pos="10,10,150,24" />
    <Button name="first" pos="20,60,60,24" text="First" />
    <Button name="second" pos="100,60,60,24" text="Second" />
    <Option name="toggle" pos="20,100,100,24" text="Toggle" />
    <Button name="more" pos="200,60,60,24" text="More" />
  </Container>
</Window>)";

const char* const kMenu = R"(<Window size="160,60">
  <Container bkcolor="#FFFFFFFF">
    <Button name="Menu_About" pos="0,0,160,30" text="About" />
    <Button name="Menu_Help" pos="0,30,160,30" text="Help" />
  </Container>
</Window>)";

class KeysWindow : public WindowImplBase {
public:
    std::wstring GetWindowClassName() const override { return L"KelmoraKeysTestWindow"; }
    std::wstring GetSkinFile() override { return L"keys.xml"; }
    void Notify(Notification& msg) override {
        if (msg.type == L"click" && msg.sender) {
            clicks.push_back(msg.sender->GetName());
            if (msg.sender->GetName() == L"more")
                OpenMenu();
        }
        WindowImplBase::Notify(msg);
    }
    platform::LParam HandleCustomMessage(uint32_t m, platform::WParam, platform::LParam,
                                         bool& handled) override {
        if (m == kMenuClickMessage)
            menuClicks.push_back(CMenuWnd::GetClickedMenuName());
        handled = false;
        return 0;
    }
    // As the program's More menu: opened from the keyboard, on its first entry.
    void OpenMenu() {
        CMenuWnd* menu = CMenuWnd::CreateMenu(this, L"menu.xml", {100, 100}, nullptr, 0);
        menuHandle = menu ? menu->GetHWND() : nullptr;
        if (menu && m_pm.IsFocusRingShown()) {
            menu->GetPaintManager()->ShowFocusRing(true);
            menu->FindMenuElement(L"Menu_About")->SetFocus();
        }
    }
    CMenuWnd* Menu() { return dynamic_cast<CMenuWnd*>(CWindowWnd::FromHandle(menuHandle)); }
    CControlUI* Focus() { return m_pm.GetFocus(); }
    bool Ring() { return m_pm.IsFocusRingShown(); }
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }
    HWND Hwnd() { return Win32NativeWindow::Of(*this)->Handle(); }

    std::vector<std::wstring> clicks, menuClicks;
    platform::WindowHandle menuHandle = nullptr;
    int finals = 0;

protected:
    void OnFinalMessage(platform::WindowHandle) override { ++finals; }
};

// A key typed on the keyboard, as the system queues it for the window with the keyboard focus
// (posted to this thread's focus rather than sent through SendInput, which goes to whichever
// program's window is in front, and other test programs run beside this one); the message loop
// translates it to its character.
void Press(UINT key, bool shift = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(GetFocus(), WM_KEYDOWN, key, scan | 1);
    TestDriver::Pump();
    PostMessageW(GetFocus(), WM_KEYUP, key, scan | 1 | 0xC0000000);
    TestDriver::Pump();
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

// Whether the window's picture has the focus ring's colour just outside `control`'s left edge.
bool RingPainted(KeysWindow& window, CControlUI* control) {
    const std::string png = (testing_env::MakeTempDir("keys") / "keys.png").string();
    if (!TestDriver::Grab(window, png))
        return false;
    Gdiplus::Bitmap picture(platform::Utf8ToWide(png).c_str());
    const Rect r = control->GetRect();
    Gdiplus::Color color;
    picture.GetPixel(r.x - 2, r.y + r.height / 2, &color);
    return (color.GetValue() & 0xFFFFFF) == (CPaintManagerUI::kFocusRingColor & 0xFFFFFF);
}

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        Win32Surface::Install();
        const std::string zip =
            uilib::core::testing::MakeZip({{"keys.xml", kLayout}, {"menu.xml", kMenu}});
        ASSERT_TRUE(Library::Skin().Open(zip.data(), zip.size()));
    }
    void TearDown() override { Win32Surface::Term(); }
};

TEST_F(KeysTest, KeysWhereTheKeyboardFocusIsDriveTheWindowAndItsMenu) {
    KeysWindow window;
    ASSERT_NE(window.Create(nullptr, L"keys", kStyleDialog, 0), nullptr);
    window.ShowWindow(true);
    TestDriver::Pump(20);
    ASSERT_EQ(GetFocus(), window.Hwnd());

    Press(VK_TAB);
    EXPECT_EQ(window.Focus(), window.Find(L"name"));
    EXPECT_TRUE(TestDriver::FieldShown(window));
    EXPECT_EQ(GetFocus(), Win32NativeWindow::Of(window)->EditHandle()) << "typing goes there";
    Press('A');
    EXPECT_EQ(window.Find(L"name")->GetText(), L"a");

    Press(VK_TAB); // out of the field: the keys come back to the window
    EXPECT_EQ(window.Focus(), window.Find(L"first"));
    EXPECT_EQ(GetFocus(), window.Hwnd());
    EXPECT_TRUE(window.Ring());
    EXPECT_TRUE(RingPainted(window, window.Find(L"first")));
    EXPECT_EQ(window.Find(L"name")->GetText(), L"a") << "no Tab typed into the edit";

    Press(VK_TAB, true);
    EXPECT_EQ(window.Focus(), window.Find(L"name"));
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_EQ(window.Focus(), window.Find(L"second"));
    EXPECT_FALSE(RingPainted(window, window.Find(L"first")));
    EXPECT_TRUE(RingPainted(window, window.Find(L"second")));
    Press(VK_SPACE);
    Press(VK_RETURN);
    EXPECT_EQ(window.clicks, (std::vector<std::wstring>{L"second", L"second"}));

    Press(VK_TAB);
    Press(VK_SPACE);
    EXPECT_TRUE(static_cast<COptionUI*>(window.Find(L"toggle"))->IsSelected());

    // The menu from the keyboard: it has the keys, the arrows move, Enter chooses.
    Press(VK_TAB);
    ASSERT_EQ(window.Focus(), window.Find(L"more"));
    Press(VK_RETURN);
    ASSERT_NE(window.Menu(), nullptr);
    HWND menu = Win32NativeWindow::Of(*window.Menu())->Handle();
    EXPECT_EQ(GetFocus(), menu);
    Press(VK_DOWN);
    EXPECT_EQ(window.Menu()->GetPaintManager()->GetFocus(),
              window.Menu()->FindMenuElement(L"Menu_Help"));
    Press(VK_RETURN);
    EXPECT_EQ(window.menuClicks, std::vector<std::wstring>{L"Menu_Help"});
    EXPECT_EQ(window.Menu(), nullptr);

    // Escape closes the menu and gives the keys back to the window; there, it closes it.
    Press(VK_RETURN);
    ASSERT_NE(window.Menu(), nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(window.Menu(), nullptr);
    EXPECT_EQ(GetFocus(), window.Hwnd());
    EXPECT_EQ(window.finals, 0);
    Press(VK_ESCAPE);
    EXPECT_EQ(window.finals, 1);
}

} // namespace
