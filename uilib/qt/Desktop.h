#pragma once
// The desktop's services on the Qt surface: the library's DesktopServices and UiThread.
#include "uilib/DesktopServices.h"
#include "uilib/UiThread.h"
