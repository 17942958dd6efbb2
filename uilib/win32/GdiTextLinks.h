#pragma once
// Which link of a text control lies under a point: the text laid out as DrawTextW lays it out
// (the same font, wrapping at spaces, the same alignment), or in two fonts as the canvas lays out
// Latin words in CJK text.
#include "uilib/core/Text.h"
#include "uilib/win32/GdiFonts.h"

namespace uilib::win32 {

// The index of the link under `point` (client coordinates), -1 for none.
int LinkAt(HDC dc, const core::CTextUI& text, core::Point point, WindowFonts& fonts);

} // namespace uilib::win32
