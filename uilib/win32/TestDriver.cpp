/*
 * Drives Win32 windows from tests by sending the messages that user input would produce straight
 * to the window with SendMessageW. It then runs the core's timers and pumps the surface's message
 * loop, so work queued by those messages is handled before the call returns. Layout points become
 * device pixels through the window's scale, and keyboard messages go to the native edit field
 * while it is shown. A handled message may destroy the window, so steps look the handle up again
 * before each send. Query helpers read the field's text and caret, the title and the minimized
 * state, and grab the window to a PNG.
 */
#include "uilib/win32/TestDriver.h"

#include "uilib/core/PaintManager.h"
#include "uilib/core/WindowRegistry.h"
// windows.h first: the facade's types header includes dbt.h, which needs it.
#include "uilib/win32/WinHeaders.h"

#include "uilib/win32/Desktop.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <windowsx.h>

// The driver's own IsMinimized, not winuser.h's old name for IsIconic.
#ifdef IsMinimized
#undef IsMinimized
#endif

namespace uilib::win32 {
namespace {

// Null when the window has no native window behind it; callers then send nothing.
HWND WindowOf(core::CWindowWnd& window) {
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    return native ? native->Handle() : nullptr;
}

// Where the keyboard goes: the native field while it is shown, else the window.
HWND KeyTarget(core::CWindowWnd& window) {
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    if (!native)
        return nullptr;
    return native->FieldShown() ? native->EditHandle() : native->Handle();
}

// A point of the layout as the window's device pixels (the middle of the layout pixel).
LPARAM At(core::CWindowWnd& window, core::Point p) {
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    const double scale = native ? native->Scale() : 1.0;
    return MAKELPARAM(static_cast<short>((p.x + 0.5) * scale),
                      static_cast<short>((p.y + 0.5) * scale));
}

// The character a key types, as TranslateMessage would give it (0: none).
wchar_t CharacterOf(uint32_t key, bool shift) {
    // Only Return, Tab, Backspace, Escape, space, letters and digits type a character; digits
    // ignore shift, so Shift+1 types '1'.
    switch (key) {
    case VK_RETURN:
        return 13;
    case VK_TAB:
        return 9;
    case VK_BACK:
        return 8;
    case VK_ESCAPE:
        return 27;
    case VK_SPACE:
        return L' ';
    default:
        break;
    }
    // Letter key codes are upper-case, so without shift adding 32 gives the lower-case letter: 'A'
    // (65) becomes 'a' (97).
    if (key >= 'A' && key <= 'Z')
        return static_cast<wchar_t>(shift ? key : key + 32);
    if (key >= '0' && key <= '9')
        return static_cast<wchar_t>(key);
    return 0;
}

// Only the pressed bit of Shift and Control changes in this thread's keyboard state, so handlers
// reading key state see the modifiers while other keys keep theirs.
void SetModifiers(bool shift, bool control) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
}

// A window may end while a message is handled: each step finds it anew.
void SendKey(core::CWindowWnd& window, UINT message, WPARAM w) {
    // FromHandle looks the handle up again, so a window destroyed by an earlier message is skipped
    // instead of used.
    const platform::WindowHandle handle = window.GetHWND();
    if (!core::CWindowWnd::FromHandle(handle))
        return;
    // An lParam of 1 is a repeat count of one.
    if (HWND target = KeyTarget(window))
        SendMessageW(target, message, w, 1);
}

} // namespace
} // namespace uilib::win32

namespace uilib {
using namespace win32;

bool TestDriver::Click(core::CWindowWnd& window, std::wstring_view name, bool right) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    Pump();
    // Pumping first handles pending messages and timers before the control is looked up; a control
    // that is not found reaches the overload as null and fails there.
    return Click(window, pm ? pm->FindControl(name) : nullptr, right);
}

bool TestDriver::Click(core::CWindowWnd& window, core::CControlUI* control, bool right) {
    Pump();
    // Hidden controls and ones with an empty rect count as not clickable, and the call reports
    // false.
    if (!control || !control->IsShown() || control->GetRect().IsEmpty())
        return false;
    const core::Rect r = control->GetRect();
    ClickAt(window, {r.x + r.width / 2, r.y + r.height / 2}, right);
    return true;
}

void TestDriver::ClickAt(core::CWindowWnd& window, core::Point client, bool right) {
    const platform::WindowHandle handle = window.GetHWND();
    HWND hwnd = WindowOf(window);
    if (!hwnd)
        return;
    // The pointer moves to the point before the press, as a real mouse would.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(window, client));
    SendMessageW(hwnd, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON,
                 At(window, client));
    // The button-down may close the window, so the button-up is sent only while the handle still
    // names one.
    if (core::CWindowWnd::FromHandle(handle))
        SendMessageW(hwnd, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, At(window, client));
    Pump();
}

void TestDriver::MoveTo(core::CWindowWnd& window, core::Point client) {
    if (HWND hwnd = WindowOf(window))
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(window, client));
    Pump();
}

bool TestDriver::Wheel(core::CWindowWnd& window, std::wstring_view name, int notches) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    core::CControlUI* control = pm ? pm->FindControl(name) : nullptr;
    HWND hwnd = WindowOf(window);
    if (!control || !control->IsShown() || !hwnd)
        return false;
    const core::Rect r = control->GetRect();
    const LPARAM at = At(window, {r.x + r.width / 2, r.y + r.height / 2});
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ClientToScreen(hwnd, &p); // the wheel comes in screen coordinates
    // Each notch is WHEEL_DELTA, placed in the high word of wParam; positive notches mean the
    // wheel turned away from the user.
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<short>(notches * WHEEL_DELTA)),
                 MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)));
    Pump();
    return true;
}

void TestDriver::Type(core::CWindowWnd& window, std::wstring_view text) {
    for (wchar_t c : text)
        SendKey(window, WM_CHAR, c);
    Pump();
}

void TestDriver::PressKey(core::CWindowWnd& window, uint32_t virtualKey, bool shift, bool control) {
    // Modifiers are set before the key-down and cleared after the key-up, so the handlers of all
    // three messages see them.
    SetModifiers(shift, control);
    SendKey(window, WM_KEYDOWN, virtualKey);
    wchar_t c = CharacterOf(virtualKey, shift);
    // With Control, a letter types its control code ('A' is 1, 'V' is 22), and any other key types
    // nothing.
    if (control)
        c = virtualKey >= 'A' && virtualKey <= 'Z' ? static_cast<wchar_t>(virtualKey - 'A' + 1) : 0;
    if (c)
        SendKey(window, WM_CHAR, c);
    SendKey(window, WM_KEYUP, virtualKey);
    SetModifiers(false, false);
    Pump();
}

void TestDriver::Paste(core::CWindowWnd& window, std::wstring_view text) {
    uilib::SetClipboardText(text);
    SendKey(window, WM_CHAR, 0x16); // Ctrl+V types this control character
    Pump();
}

bool TestDriver::SetCaret(core::CWindowWnd& window, std::wstring_view name, int start, int end) {
    core::CPaintManagerUI* pm = window.GetPaintManager();
    core::CControlUI* control = pm ? pm->FindControl(name) : nullptr;
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    // Only a control whose class is Edit qualifies, and only while the window has a native window.
    if (!control || control->GetClass() != L"Edit" || !native)
        return false;
    pm->SetFocus(control);
    // Focus alone is not enough: Flush applies it, and if the field is still hidden afterwards the
    // call fails.
    native->Flush();
    if (!native->FieldShown())
        return false;
    // start goes in wParam and end in lParam.
    SendMessageW(native->EditHandle(), EM_SETSEL, static_cast<WPARAM>(start), end);
    native->FieldEdited();
    Pump();
    return true;
}

bool TestDriver::FieldShown(core::CWindowWnd& window) {
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    return native && native->FieldShown();
}

std::wstring TestDriver::FieldText(core::CWindowWnd& window) {
    if (!FieldShown(window))
        return {};
    HWND field = Win32NativeWindow::Of(window)->EditHandle();
    // Text longer than 4095 characters is cut off, and the zeroed buffer stays terminated.
    wchar_t buffer[4096] = {};
    GetWindowTextW(field, buffer, 4096);
    return buffer;
}

int TestDriver::FieldCaret(core::CWindowWnd& window) {
    if (!FieldShown(window))
        return -1;
    DWORD start = 0, end = 0;
    SendMessageW(Win32NativeWindow::Of(window)->EditHandle(), EM_GETSEL,
                 reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The end of the selection is reported as the caret; with no selection, start and end are
    // equal.
    return static_cast<int>(end);
}

std::wstring TestDriver::Title(core::CWindowWnd& window) {
    HWND hwnd = WindowOf(window);
    wchar_t title[512] = {};
    if (hwnd)
        GetWindowTextW(hwnd, title, 512);
    // Empty when the window has no native handle.
    return title;
}

bool TestDriver::IsMinimized(core::CWindowWnd& window) {
    HWND hwnd = WindowOf(window);
    return hwnd && IsIconic(hwnd);
}

void TestDriver::Pump(int ms) {
    // Timers run before the pump, and a negative wait is treated as zero.
    core::WindowRegistry::RunTimers();
    if (Win32Surface* surface = Win32Surface::Instance())
        surface->Pump(static_cast<DWORD>(ms > 0 ? ms : 0));
}

bool TestDriver::Grab(core::CWindowWnd& window, const std::string& pngPath) {
    Win32NativeWindow* native = Win32NativeWindow::Of(window);
    // False when there is no native window or when the grab itself fails.
    return native && native->Grab(pngPath);
}

} // namespace uilib
