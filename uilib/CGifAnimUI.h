#pragma once
// The program's name for the core's animated picture.
#include "uilib/UiTypes.h"
#include "uilib/core/GifAnim.h"

using uilib::core::CGifAnimUI;
