#pragma once
// The program's name for the core's list.
#include "uilib/UiTypes.h"
#include "uilib/core/List.h"

using uilib::core::CListUI;
