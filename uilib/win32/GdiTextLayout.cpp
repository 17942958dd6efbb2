/*
 * Measures and places text whose CJK runs and other runs are drawn in two different GDI fonts.
 * LayOutTwoFonts selects each font into the caller's DC in turn to read its metrics and every
 * character's advance, breaks the text into lines and places each run's piece of a line on a
 * shared baseline; DrawTwoFonts and CharacterAt only read that layout, so drawing and hit testing
 * agree as long as both use a layout built with the same fonts and rect. SelectedFontMetrics adds
 * the font's design ascent and descent from its hhea and head tables when it can read them.
 */
#include "uilib/win32/GdiTextLayout.h"

#include "uilib/core/Canvas.h"
#include "uilib/win32/GdiTextBlend.h"

namespace uilib::win32 {

LineMetrics SelectedFontMetrics(HDC dc) {
    LineMetrics m;
    TEXTMETRICW text{};
    // On failure the metrics keep their defaults.
    if (!GetTextMetricsW(dc, &text))
        return m;
    m.ascent = text.tmAscent;
    m.descent = text.tmDescent;
    m.designAscent = text.tmAscent;
    m.designDescent = text.tmDescent;
    // The design ascent and descent: the `hhea` table at the font's em height.
    LOGFONTW font{};
    // A positive lfHeight is a cell height, not an em height, so design metrics are only worked
    // out for a negative one.
    if (!GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font) || font.lfHeight >= 0)
        return m;
    // Tags in the byte order GetFontData takes: the table name's first letter in the lowest byte.
    constexpr DWORD kHhea = 'h' | ('h' << 8) | ('e' << 16) | (DWORD('a') << 24);
    constexpr DWORD kHead = 'h' | ('e' << 8) | ('a' << 16) | (DWORD('d') << 24);
    BYTE hhea[4] = {}, head[2] = {};
    // hhea holds ascender and descender as big-endian 16-bit values from offset 4; head holds
    // unitsPerEm at offset 18.
    if (GetFontData(dc, kHhea, 4, hhea, 4) != 4 || GetFontData(dc, kHead, 18, head, 2) != 2)
        return m;
    const int unitsPerEm = (head[0] << 8) | head[1];
    const auto ascender = int16_t((hhea[0] << 8) | hhea[1]);
    const auto descender = int16_t((hhea[2] << 8) | hhea[3]);
    if (unitsPerEm <= 0 || ascender <= 0)
        return m;
    const double em = -font.lfHeight;
    m.designAscent = ascender * em / unitsPerEm;
    // With a 20-pixel em, 1000 units per em, ascender 800 and descender -200, the design ascent is
    // 16 and the design descent 4.
    m.designDescent = -descender * em / unitsPerEm;
    m.hasDesign = true;
    return m;
}

std::optional<TwoFontLayout> LayOutTwoFonts(HDC dc, const core::Rect& rect, std::wstring_view text,
                                            HFONT latin, HFONT cjk, unsigned flags) {
    // Either font missing, both the same, or text that needs only one font: the caller draws in
    // one font.
    if (!latin || !cjk || latin == cjk || !NeedsTwoFonts(text))
        return std::nullopt;
    TwoFontLayout layout;
    layout.latin = latin;
    layout.cjk = cjk;
    layout.advances.assign(text.size(), 0);
    const std::vector<TextRun> runs = SplitRuns(text);
    // The DC's font is put back at the end, after both fonts and every run have been measured.
    HGDIOBJ old = SelectObject(dc, latin);
    layout.latinMetrics = SelectedFontMetrics(dc);
    SelectObject(dc, cjk);
    layout.cjkMetrics = SelectedFontMetrics(dc);
    for (const TextRun& run : runs) {
        // Each character's advance from the run's running extents (kerning within it kept).
        SelectObject(dc, run.cjk ? cjk : latin);
        std::vector<int> extents(run.end - run.start);
        SIZE size{};
        GetTextExtentExPointW(dc, text.data() + run.start, int(extents.size()), 0, nullptr,
                              extents.data(), &size);
        for (size_t i = 0; i < extents.size(); ++i)
            layout.advances[run.start + i] = extents[i] - (i ? extents[i - 1] : 0);
    }
    SelectObject(dc, old);
    layout.line = Combined(layout.latinMetrics, layout.cjkMetrics);

    std::vector<TextLine> lines;
    if (flags & core::kWordWrap) {
        // Lines are broken by the same advances the runs are placed with, so wrapping and drawing
        // agree.
        lines = BreakLines(text, layout.advances, rect.width);
    } else {
        // A line that fits is kept whole even with the ellipsis flag.
        if ((flags & core::kEndEllipsis) && SpanWidth(layout.advances, 0, text.size()) > rect.width)
            return std::nullopt; // DrawTextW's ellipsis, in one font
        lines.push_back({0, text.size()});
    }
    const int top = LinesTop(layout.line, rect, int(lines.size()), flags);
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        // With top 10, a line height of 20 and an ascent of 16, the second line's baseline is 10 +
        // 20 + 16 = 46.
        const int baseline = top + int(n) * layout.line.Height() + layout.line.ascent;
        int x = LineLeft(rect, SpanWidth(layout.advances, line.start, line.end), flags);
        for (const TextRun& run : runs) {
            // A run crossing a line break is cut into one piece per line.
            const size_t start = std::max(run.start, line.start);
            const size_t end = std::min(run.end, line.end);
            if (start >= end)
                continue;
            const int width = SpanWidth(layout.advances, start, end);
            layout.runs.push_back({start, end, run.cjk, x, width, baseline});
            x += width;
        }
    }
    return layout;
}

void DrawTwoFonts(HDC dc, const TwoFontLayout& layout, std::wstring_view text,
                  const core::Rect& rect, core::Argb color) {
    // The saved state puts the caller's font and clip back after the loop.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.x, rect.y, rect.Right(), rect.Bottom());
    for (const PlacedRun& run : layout.runs) {
        const LineMetrics& m = run.cjk ? layout.cjkMetrics : layout.latinMetrics;
        // DrawTextBlended draws in whichever font is selected into the DC, so the run's font is
        // selected first.
        SelectObject(dc, run.cjk ? layout.cjk : layout.latin);
        // The run's own cell on the shared baseline; room on the right for a glyph's overhang
        // (the next run's box overlapping it draws no ink there).
        const int top = run.baseline - m.ascent;
        const RECT box{run.x, top, run.x + run.width + m.Height(), top + m.Height()};
        DrawTextBlended(dc, text.substr(run.start, run.end - run.start), box,
                        DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX, color);
    }
    RestoreDC(dc, saved);
}

std::optional<size_t> CharacterAt(const TwoFontLayout& layout, core::Point point) {
    for (const PlacedRun& run : layout.runs) {
        // The hit band is the combined line, not the run font's own cell, so the full line height
        // counts.
        const int top = run.baseline - layout.line.ascent;
        if (point.y < top || point.y >= top + layout.line.Height() || point.x < run.x)
            continue;
        int x = run.x;
        // The character is the first whose right edge lies past the point; a point beyond a run's
        // end falls through to later runs and then to nullopt.
        for (size_t i = run.start; i < run.end; ++i) {
            x += layout.advances[i];
            if (point.x < x)
                return i;
        }
    }
    return std::nullopt;
}

} // namespace uilib::win32
