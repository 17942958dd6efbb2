#pragma once
// Parsing of the attribute values of layout files (UTF-8, as the XML reader hands them over).
// A malformed value gives nullopt; callers ignore it and keep what they had.
#include "uilib/core/Color.h"
#include "uilib/core/Geometry.h"

#include <optional>
#include <string_view>

namespace uilib::core {

// The largest position, size or inset a layout may give (the largest widget a toolkit takes):
// beyond it a rectangle's far edge, or a rectangle with insets taken off, would not fit an int.
constexpr int kLargestCoordinate = 16777215;

std::string_view Trimmed(std::string_view text);

// "#AARRGGBB", "#RRGGBB" (opaque), also with "0x" instead of "#".
std::optional<Argb> ParseColor(std::string_view text);

// A whole decimal number (surrounding blanks allowed) that fits an int.
std::optional<int> ParseInt(std::string_view text);

// "a,b,c,d": exactly four numbers, each within ±kLargestCoordinate.
std::optional<Rect> ParseRect(std::string_view text);     // x,y,width,height
std::optional<Insets> ParseInsets(std::string_view text); // left,top,right,bottom
// "width,height", each within 0..kLargestCoordinate.
std::optional<Size> ParseSize(std::string_view text);

// "true" in any case; anything else is false.
bool ParseBool(std::string_view text);

} // namespace uilib::core
