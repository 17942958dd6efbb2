#pragma once
// Pictures for the surface's tests: PNG bytes made with GDI+, a two-frame GIF, and a 32-bit
// DIB to draw into and read pixels back from.
#include "uilib/win32/GdiDib.h"
#include "uilib/win32/GdiPlus.h"

#include <cstdint>
#include <functional>
#include <string>

namespace uilib::win32::testing {

// A PNG of `width` x `height` whose pixels `color(x, y)` gives (ARGB).
std::string MakePng(int width, int height, const std::function<uint32_t(int, int)>& color);

// A 1x1 GIF with two frames (black, then white) shown 100 ms and 200 ms.
std::string TwoFrameGif();

// The surface's DIB, filled with `fill` at first.
class FilledDib : public win32::Dib {
public:
    FilledDib(int width, int height, uint32_t fill);
    // The pixel as 0xRRGGBB (GDI leaves the top byte to chance).
    uint32_t Rgb(int x, int y) const;
};

} // namespace uilib::win32::testing
