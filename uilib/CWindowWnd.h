#pragma once
// The program's names for the core's window and its creation styles.
#include "uilib/UiTypes.h"
#include "uilib/core/Window.h"

#ifndef _WIN32
constexpr uint32_t WS_POPUP = uilib::core::kStylePopup;
constexpr uint32_t WS_VISIBLE = uilib::core::kStyleVisible;
constexpr uint32_t WS_EX_TOOLWINDOW = uilib::core::kExStyleToolWindow;
constexpr int CW_USEDEFAULT = uilib::core::kUseDefault;
#endif
constexpr uint32_t UI_WNDSTYLE_DIALOG = uilib::core::kStyleDialog;

using uilib::core::CWindowWnd;
