#pragma once
// The program's name for the core's option.
#include "uilib/UiTypes.h"
#include "uilib/core/Option.h"

using uilib::core::COptionUI;
