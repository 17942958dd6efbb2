#pragma once
// The program's names for the core's menu entries.
#include "uilib/UiTypes.h"
#include "uilib/core/MenuElement.h"

using uilib::core::CMenuElementUI;
using uilib::core::MenuCheckMap;
