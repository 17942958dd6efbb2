#pragma once
// Pictures for the surface's tests: PNG bytes made with GDI+, a two-frame GIF, and a 32-bit
// DIB to draw into and read pixels back from.
#include "uilib/win32/GdiPlus.h"

#include <cstdint>
#include <functional>
#include <string>

namespace uilib::win32::testing {

// A PNG of `width` x `height` whose pixels `color(x, y)` gives (ARGB).
std::string MakePng(int width, int height, const std::function<uint32_t(int, int)>& color);

// A 1x1 GIF with two frames (black, then white) shown 100 ms and 200 ms.
std::string TwoFrameGif();

// A top-down 32-bit DIB selected into a memory DC.
class Dib {
public:
    Dib(int width, int height, uint32_t fill);
    ~Dib();
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    HDC Dc() const { return dc_; }
    // The pixel as 0xRRGGBB (GDI leaves the top byte to chance).
    uint32_t Rgb(int x, int y) const;

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_ = nullptr;
};

} // namespace uilib::win32::testing
