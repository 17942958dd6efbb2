#pragma once
// The program's name for the core's pages.
#include "uilib/UiTypes.h"
#include "uilib/core/TabLayout.h"

using uilib::core::CTabLayoutUI;
