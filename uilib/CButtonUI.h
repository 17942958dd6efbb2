#pragma once
// The program's name for the core's button.
#include "uilib/UiTypes.h"
#include "uilib/core/Button.h"

using uilib::core::CButtonUI;
