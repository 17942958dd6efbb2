#pragma once
// The library's test driver (uilib/TestDriver.h), as this surface implements it.
#include "uilib/TestDriver.h"

namespace uilib::qt {
using TestDriver = uilib::TestDriver;
} // namespace uilib::qt
