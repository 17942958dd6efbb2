#pragma once
// Window message numbers the window logic and the program share (the Windows values, so that
// one switch reads the same on every system).
#include <cstdint>

namespace uilib::core {

constexpr uint32_t kCloseMessage = 0x0010;
constexpr uint32_t kTimerMessage = 0x0113;
constexpr uint32_t kUserMessage = 0x0400;
// Sent to the owner window when a menu entry is clicked (CMenuWnd::GetClickedMenuName).
constexpr uint32_t kMenuClickMessage = kUserMessage + 121;
constexpr uint32_t kKeyEscape = 0x1B;

} // namespace uilib::core
