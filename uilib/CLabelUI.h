#pragma once
// The program's name for the core's label.
#include "uilib/UiTypes.h"
#include "uilib/core/Label.h"

using uilib::core::CLabelUI;
