#pragma once
// The program's name for the core's menu window.
#include "uilib/UiTypes.h"
#include "uilib/core/MenuWnd.h"

using uilib::core::CMenuWnd;
