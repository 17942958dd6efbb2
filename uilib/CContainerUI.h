#pragma once
// The program's name for the core's containers.
#include "uilib/UiTypes.h"
#include "uilib/core/Container.h"

using uilib::core::CContainerUI;
