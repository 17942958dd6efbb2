#pragma once
// Text laid out and rasterised by GDI (DrawTextW), blended onto its target by its coverage.
// GDI's own grey antialiasing maps coverage through a contrast curve that thins dark text on a
// light ground (and fattens light text on a dark one): a half-covered pixel of black text on
// white gets about a quarter of the ink, so body text in a light face looks a weight lighter
// than the same face drawn on Linux. Drawing white on black into a mask, undoing the curve
// measured once, and blending the text colour by the true coverage gives the same weight on
// both surfaces and in both display modes.
#include "uilib/core/Color.h"
#include "uilib/win32/WinHeaders.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace uilib::win32 {

// For each grey value (0-255) that white antialiased text on black gets from GDI, the coverage
// (0-255) of the pixel: GDI's curve undone. Measured once against GetGlyphOutline's coverage of
// a large glyph; the identity when that measurement fails.
const std::array<uint8_t, 256>& TextCoverage();

// DrawTextW of `text` in the font selected into `dc` inside `box` (logical coordinates, any
// world transform), blended in `color` (taken as opaque) by coverage; the clip of `dc` applies.
void DrawTextBlended(HDC dc, std::wstring_view text, RECT box, UINT flags, core::Argb color);

} // namespace uilib::win32
