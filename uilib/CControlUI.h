#pragma once
// The program's name for the core's control base.
#include "uilib/UiTypes.h"
#include "uilib/core/Control.h"

using uilib::core::CControlUI;
