#pragma once
// Types shared by the controls and the windows: notifications, window message numbers and
// virtual-key codes (the Windows values, so that one switch reads the same on every system).
#include "platform/Messaging.h"
#include "uilib/core/Geometry.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/WindowMessages.h"

#include <cstdint>
#include <string>

#ifdef _WIN32
// windows.h first: dbt.h needs its types.
#include <windows.h>

#include <dbt.h>
#else
constexpr uint32_t WM_CLOSE = uilib::core::kCloseMessage;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = uilib::core::kKeyDownMessage;
constexpr uint32_t WM_CHAR = uilib::core::kCharMessage;
constexpr uint32_t WM_TIMER = uilib::core::kTimerMessage;
constexpr uint32_t WM_DEVICECHANGE = 0x0219;
constexpr uint32_t WM_USER = uilib::core::kUserMessage;
constexpr uint32_t DBT_DEVICEARRIVAL = 0x8000;
constexpr uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr uint32_t VK_BACK = uilib::core::kKeyBack;
constexpr uint32_t VK_TAB = uilib::core::kKeyTab;
constexpr uint32_t VK_RETURN = uilib::core::kKeyReturn;
constexpr uint32_t VK_ESCAPE = uilib::core::kKeyEscape;
constexpr uint32_t VK_SPACE = uilib::core::kKeySpace;
constexpr uint32_t VK_LEFT = uilib::core::kKeyLeft;
constexpr uint32_t VK_UP = uilib::core::kKeyUp;
constexpr uint32_t VK_RIGHT = uilib::core::kKeyRight;
constexpr uint32_t VK_DOWN = uilib::core::kKeyDown;
constexpr uint32_t VK_DELETE = uilib::core::kKeyDelete;
#endif

// Sent to the owner window when a menu entry is clicked (CMenuWnd::GetClickedMenuName).
constexpr uint32_t WM_MENUCLICK = uilib::core::kMenuClickMessage;

using uilib::core::CControlUI;
using uilib::core::INotifyUI;
// One control event: its type ("click", "selectchanged", "textchanged", "killfocus",
// "itemclick", "link"), the control that raised it, and the mouse position in the client
// coordinates of the sender's window.
using TNotifyUI = uilib::core::Notification;
using UiPoint = uilib::core::Point;
using UiRect = uilib::core::Rect;
using UiSize = uilib::core::Size;

// Marks a control name kept in a table rather than written in a FindControl call, so that the
// check of the code against the skin's layouts finds it.
constexpr const wchar_t* ControlName(const wchar_t* name) {
    return name;
}
