#pragma once
// The program's name for the core's progress bar.
#include "uilib/UiTypes.h"
#include "uilib/core/Progress.h"

using uilib::core::CProgressUI;
