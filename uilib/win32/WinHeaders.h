#pragma once
// <windows.h> for the surface, without its DrawText macro, which would rename the canvas's
// DrawText wherever both are seen.
#include <windows.h>

#ifdef DrawText
#undef DrawText
#endif
