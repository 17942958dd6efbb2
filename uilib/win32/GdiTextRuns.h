#pragma once
// Chinese or Japanese text with Latin words in it, laid out in two fonts as Qt's font fallback
// lays it out: the CJK characters in a system CJK font, everything else in the layout's font.
// Plain functions over measured widths; GDI measures and draws (GdiTextLayout.*).
#include "uilib/core/Geometry.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace uilib::win32 {

// A character the Latin memory fonts have no glyph for: CJK ideographs, radicals and
// punctuation, kana, Hangul, full-width forms.
bool IsCjk(wchar_t c);
// Text that needs both fonts: a CJK character and a character other than space that is not
// one. Text with no CJK, or only CJK and spaces, is drawn in one font.
bool NeedsTwoFonts(std::wstring_view text);

// [start, end) of a text, drawn in the CJK font or the layout's.
struct TextRun {
    size_t start = 0, end = 0;
    bool cjk = false;
    bool operator==(const TextRun&) const = default;
};
// The runs of CJK characters and of everything else (spaces included: the layout's font has
// them), in order.
std::vector<TextRun> SplitRuns(std::wstring_view text);

// A line [start, end) of a text; trailing spaces are left out (they hang past the edge).
struct TextLine {
    size_t start = 0, end = 0;
    bool operator==(const TextLine&) const = default;
};
// Lines of `text` (each character's advance in `advances`) no wider than `width` where a
// break allows: at line feeds, after spaces, between CJK characters and next to them, never
// before closing punctuation (，。」 and the like, small kana) nor after opening punctuation.
// A line with no break that fits is broken before the character that overflows.
std::vector<TextLine> BreakLines(std::wstring_view text, const std::vector<int>& advances,
                                 int width);
// The width of [start, end) of the text.
int SpanWidth(const std::vector<int>& advances, size_t start, size_t end);

// A line's vertical extent in one font or several (the largest of each): GDI's cell (ascent
// and descent in whole pixels) and the design ascent and descent (the `hhea` table, unrounded;
// the cell's when a font has none).
struct LineMetrics {
    int ascent = 0, descent = 0;
    double designAscent = 0, designDescent = 0;
    bool hasDesign = false;
    int Height() const { return ascent + descent; }
};
LineMetrics Combined(const LineMetrics& a, const LineMetrics& b);

// The top of the first of `lines` lines centred in `rect` as the Qt surface centres them: the
// line box of design ascent and descent centred unrounded, the first baseline then rounded,
// kept within `rect`. nullopt: no design metrics, or the lines do not fit.
std::optional<int> CentredTop(const LineMetrics& m, const core::Rect& rect, int lines);
// The top of the first of `lines` lines placed in `rect` as the canvas places text for the
// core's text flags (top, bottom or centred; one line or wrapped).
int LinesTop(const LineMetrics& m, const core::Rect& rect, int lines, unsigned flags);
// The left of a line `width` wide in `rect`, aligned by the core's text flags.
int LineLeft(const core::Rect& rect, int width, unsigned flags);

} // namespace uilib::win32
