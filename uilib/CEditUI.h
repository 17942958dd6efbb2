#pragma once
// The program's name for the core's edit.
#include "uilib/UiTypes.h"
#include "uilib/core/Edit.h"

using uilib::core::CEditUI;
