#pragma once
// GDI+ for the surface: started once for the process, before the first image or paint.
#include "uilib/win32/WinHeaders.h"

#include <objidl.h>

#include <gdiplus.h>

namespace uilib::win32 {

// Starts GDI+ unless it runs already; false when it cannot start.
bool EnsureGdiPlus();

} // namespace uilib::win32
