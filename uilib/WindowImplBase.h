#pragma once
// The program's name for the core's window base.
#include "uilib/CWindowWnd.h"
#include "uilib/UiTypes.h"
#include "uilib/core/WindowImplBase.h"

using uilib::core::WindowImplBase;
