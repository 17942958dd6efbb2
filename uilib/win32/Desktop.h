#pragma once
// The desktop's services on the Win32 surface: the library's DesktopServices and UiThread.
#include "uilib/DesktopServices.h"
#include "uilib/UiThread.h"
