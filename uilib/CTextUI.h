#pragma once
// The program's name for the core's text.
#include "uilib/UiTypes.h"
#include "uilib/core/Text.h"

using uilib::core::CTextUI;
