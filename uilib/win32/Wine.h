#pragma once
// Whether the program runs under Wine, which draws some things differently from Windows
// (layered per-pixel shadows come out opaque black there).

namespace uilib::win32 {

// True when ntdll exports Wine's version query.
bool RunningUnderWine();

} // namespace uilib::win32
