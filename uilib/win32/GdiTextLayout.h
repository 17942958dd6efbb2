#pragma once
// Text in two fonts as the canvas draws it, measured with GDI: runs of CJK characters in the
// system CJK font, the rest in the layout's font (which has no CJK glyphs, and the CJK font may
// have no Latin ones), on the baselines the two fonts share. The link hit test measures the
// same layout.
#include "uilib/core/Color.h"
#include "uilib/core/Geometry.h"
#include "uilib/win32/GdiTextRuns.h"
#include "uilib/win32/WinHeaders.h"

#include <optional>
#include <string_view>
#include <vector>

namespace uilib::win32 {

// The vertical metrics of the font selected into `dc`.
LineMetrics SelectedFontMetrics(HDC dc);

// A piece of a run on one line, placed: [start, end) drawn from `x` on `baseline`.
struct PlacedRun {
    size_t start = 0, end = 0;
    bool cjk = false;
    int x = 0, width = 0, baseline = 0;
};

struct TwoFontLayout {
    HFONT latin = nullptr, cjk = nullptr;
    LineMetrics latinMetrics, cjkMetrics, line; // `line`: both fonts'
    std::vector<int> advances;                  // per character, in the font that draws it
    std::vector<PlacedRun> runs;                // line by line, left to right
};

// The layout of `text` in `rect` for the core's text flags; nullopt where the text is drawn in
// one font as before: it needs only one (NeedsTwoFonts), the fonts are the same, or one line
// is cut with an end ellipsis.
std::optional<TwoFontLayout> LayOutTwoFonts(HDC dc, const core::Rect& rect, std::wstring_view text,
                                            HFONT latin, HFONT cjk, unsigned flags);

// Draws the layout blended in `color`, clipped to `rect` as DrawTextW clips.
void DrawTwoFonts(HDC dc, const TwoFontLayout& layout, std::wstring_view text,
                  const core::Rect& rect, core::Argb color);

// The index of the character drawn under `point`, nullopt for none.
std::optional<size_t> CharacterAt(const TwoFontLayout& layout, core::Point point);

} // namespace uilib::win32
