#pragma once
// Pictures for a person to look at: one PNG drawn over another, through the surface's own
// image library (Qt's on Linux, GDI+ on Windows).
#include <string>

namespace ui_test {

// Draws the picture in `topPng` over the one in `basePng` with its top-left corner at (x, y)
// of the base, and saves the result over `basePng`; false when a file cannot be read or written.
bool DrawPictureOver(const std::string& basePng, const std::string& topPng, int x, int y);

} // namespace ui_test
