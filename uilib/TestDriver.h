#pragma once
// Drives windows as a person would, through the surface's real input: clicks on controls by
// name, typing, keys, pasting, the caret, pumping the queue and pictures of windows. For tests
// and the screenshot program. Each surface implements it (uilib/qt/TestDriver.cpp over Qt's
// events, uilib/win32/TestDriver.cpp over window messages), so the same test code runs on both.
#include "uilib/core/Window.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace uilib {

class TestDriver {
public:
    // Clicks the middle of the shown control `name` of `window` (false: none shown there).
    static bool Click(core::CWindowWnd& window, std::wstring_view name, bool right = false);
    // Clicks the middle of `control` (one of the window's; false when it is not shown).
    static bool Click(core::CWindowWnd& window, core::CControlUI* control, bool right = false);
    // Clicks at a point of the window's client area.
    static void ClickAt(core::CWindowWnd& window, core::Point client, bool right = false);
    // The mouse moves over a point of the client area.
    static void MoveTo(core::CWindowWnd& window, core::Point client);
    // Turns the wheel over control `name` (positive: away from the user).
    static bool Wheel(core::CWindowWnd& window, std::wstring_view name, int notches);
    // Types `text` where the window's keyboard focus is (the native field of a focused edit),
    // character by character as a keyboard of any layout types them.
    static void Type(core::CWindowWnd& window, std::wstring_view text);
    // Presses and releases a key (a Windows virtual-key code), with the character it types
    // (with Control: the control character of a letter).
    static void PressKey(core::CWindowWnd& window, uint32_t virtualKey, bool shift = false,
                         bool control = false);
    // Puts `text` on the clipboard and pastes it with Ctrl+V.
    static void Paste(core::CWindowWnd& window, std::wstring_view text);
    // Focuses edit `name` and selects [start, end) in its native field (start == end: the
    // caret alone); false when the window has no such edit.
    static bool SetCaret(core::CWindowWnd& window, std::wstring_view name, int start, int end);
    // Whether the native field is shown, and its text ("" when none is shown).
    static bool FieldShown(core::CWindowWnd& window);
    static std::wstring FieldText(core::CWindowWnd& window);
    // The native field's caret position (-1: no field shown).
    static int FieldCaret(core::CWindowWnd& window);
    // The window as the system shows it: its title, and whether it is minimised.
    static std::wstring Title(core::CWindowWnd& window);
    static bool IsMinimized(core::CWindowWnd& window);
    // Runs the window timers that are due on the program's clock (a test's clock may have moved
    // past them while the surface's wake-up is still in real time) and the queued events, then
    // goes on for `ms` more milliseconds of real time.
    static void Pump(int ms = 0);
    // The window's picture to a PNG file.
    static bool Grab(core::CWindowWnd& window, const std::string& pngPath);
};

} // namespace uilib
