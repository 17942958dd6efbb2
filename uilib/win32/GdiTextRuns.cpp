/*
 * Breaks and places text for a two-font layout from per-character advances measured elsewhere. The
 * CJK test decides whether two fonts are needed and splits the text into runs. BreakLines wraps
 * each paragraph ending at a line feed at the allowed breaks. The metrics helpers then give the
 * top of the first line and each line's left edge. Nothing here measures or draws: callers pass
 * advances indexed like the text, and an index past the advances counts as zero width.
 */
#include "uilib/win32/GdiTextRuns.h"

#include "uilib/core/Canvas.h"

#include <algorithm>
#include <cmath>

namespace uilib::win32 {
namespace {

// Characters that never start a line: closing brackets and quotes, stops and commas, the
// iteration and prolonged-sound marks, small kana (Japanese line-breaking rules), and the
// Latin ones that follow a word.
constexpr std::wstring_view kNoStart = L")]}.,;:!?%"
                                       L"\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
                                       L"\u3019\u301B\u301E\u301F\u3005\u303B\u30FB\u30FC\u2019"
                                       L"\u201D\u2026\u2025\u00B7"
                                       L"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087"
                                       L"\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5"
                                       L"\u30E7\u30EE\u30F5\u30F6"
                                       L"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D"
                                       L"\uFF60\uFF61\uFF63\uFF64";
// Characters that never end a line: opening brackets and quotes.
constexpr std::wstring_view kNoEnd = L"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014"
                                     L"\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B\uFF5F\uFF62";

// Carriage return counts as space, so the \r of a CRLF pair hangs and is trimmed; a line feed is
// not needed here because BreakLines ends paragraphs at it first.
bool IsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\u3000';
}

// Whether a line may break between text[i - 1] and text[i].
bool BreakBefore(std::wstring_view text, size_t i) {
    // Callers pass i >= 1, so text[i - 1] exists; BreakLines checks i > start before calling.
    const wchar_t before = text[i - 1], at = text[i];
    if (IsSpace(at))
        return false; // spaces stay on the line they end
    if (IsSpace(before))
        return true;
    // A low surrogate is refused as a break point, so the two halves of a surrogate pair stay on
    // one line.
    if (kNoStart.find(at) != std::wstring_view::npos ||
        kNoEnd.find(before) != std::wstring_view::npos || (at >= 0xDC00 && at <= 0xDFFF))
        return false;
    // Two non-space Latin characters never allow a break, so a Latin word stays whole: "ab" gives
    // false, while "a中" or "中中" gives true.
    return IsCjk(before) || IsCjk(at);
}

// Trailing spaces are dropped but never past start, so a line of only spaces becomes empty.
size_t TrimEnd(std::wstring_view text, size_t start, size_t end) {
    while (end > start && IsSpace(text[end - 1]))
        --end;
    return end;
}

} // namespace

// Hangul jamo below 2E80 fall outside these ranges and count as other text; Hangul syllables are
// inside.
bool IsCjk(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xAC00 && c <= 0xD7AF);
}

// Spaces and line feeds count for neither side, so "中 中\n" needs one font and "中a" needs two.
bool NeedsTwoFonts(std::wstring_view text) {
    bool cjk = false, other = false;
    for (wchar_t c : text) {
        if (IsCjk(c))
            cjk = true;
        else if (!IsSpace(c) && c != L'\n')
            other = true;
    }
    return cjk && other;
}

// A change of class starts a new run at i, and each character extends the last run. "ab中c" gives
// [0,2) Latin, [2,3) CJK and [3,4) Latin; empty text gives no runs.
std::vector<TextRun> SplitRuns(std::wstring_view text) {
    std::vector<TextRun> runs;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool cjk = IsCjk(text[i]);
        if (runs.empty() || runs.back().cjk != cjk)
            runs.push_back({i, i, cjk});
        runs.back().end = i + 1;
    }
    return runs;
}

// Indices past the end of advances add nothing, so a short advances vector under-measures instead
// of reading out of range.
int SpanWidth(const std::vector<int>& advances, size_t start, size_t end) {
    int width = 0;
    for (size_t i = start; i < end && i < advances.size(); ++i)
        width += advances[i];
    return width;
}

// With every advance 10 and width 25, "ab cd" breaks when 'c' would bring used to 40. The break at
// 3 (after the space) ends the line [0,3), trimmed to [0,2). The next line starts at 3 with used
// 0, takes 'c' and 'd', and ends as [3,5).
std::vector<TextLine> BreakLines(std::wstring_view text, const std::vector<int>& advances,
                                 int width) {
    const auto advance = [&](size_t i) { return i < advances.size() ? advances[i] : 0; };
    std::vector<TextLine> lines;
    size_t paragraph = 0;
    for (;;) {
        // find returns npos when no line feed remains, and min turns that into text.size(); even
        // an empty paragraph yields one empty line below.
        const size_t stop = std::min(text.find(L'\n', paragraph), text.size());
        size_t start = paragraph, lastBreak = start;
        int used = 0;
        for (size_t i = start; i < stop; ++i) {
            if (i > start && BreakBefore(text, i))
                lastBreak = i;
            // Spaces hang past the edge; a line holds at least one character.
            if (!IsSpace(text[i]) && i > start && used + advance(i) > width) {
                const size_t end = lastBreak > start ? lastBreak : i;
                lines.push_back({start, TrimEnd(text, start, end)});
                start = end;
                while (start < stop && IsSpace(text[start]))
                    ++start;
                lastBreak = start;
                // The characters between the break and i move to the new line, so their width is
                // counted again before i's advance is added below.
                used = SpanWidth(advances, start, i);
            }
            used += advance(i);
        }
        lines.push_back({start, TrimEnd(text, start, stop)});
        if (stop >= text.size())
            return lines;
        // Skips the line feed itself; a text ending in a line feed therefore ends with one empty
        // line.
        paragraph = stop + 1;
    }
}

// Each field is the larger of the two fonts, and design metrics count only when both fonts have
// them.
LineMetrics Combined(const LineMetrics& a, const LineMetrics& b) {
    return {std::max(a.ascent, b.ascent), std::max(a.descent, b.descent),
            std::max(a.designAscent, b.designAscent), std::max(a.designDescent, b.designDescent),
            a.hasDesign && b.hasDesign};
}

std::optional<int> CentredTop(const LineMetrics& m, const core::Rect& rect, int lines) {
    // Overflow also gives nullopt, so the caller's fallback decides where lines that do not fit
    // go.
    if (!m.hasDesign || lines * m.Height() > rect.height)
        return std::nullopt;
    // Height 40, design ascent 12.6 and descent 3.4 for one line give (40 - 16) / 2 + 12.6 = 24.6
    // for the baseline, rounded to 25. Minus a cell ascent of 13, the top is rect.y + 12 before
    // the clamp.
    const double first =
        (rect.height - lines * (m.designAscent + m.designDescent)) / 2 + m.designAscent;
    return std::clamp(rect.y + int(std::lround(first)) - m.ascent, rect.y,
                      rect.Bottom() - lines * m.Height());
}

int LinesTop(const LineMetrics& m, const core::Rect& rect, int lines, unsigned flags) {
    // Negative when the lines overflow the rect.
    const int room = rect.height - lines * m.Height();
    // Top alignment wins over the other flags; without word wrap only one line is placed, whatever
    // lines is.
    if (flags & core::kAlignTop)
        return rect.y;
    if (!(flags & core::kWordWrap)) {
        // One line is placed as DrawTextW places it (DT_BOTTOM, DT_VCENTER), even past the box.
        if (flags & core::kAlignBottom)
            return rect.Bottom() - m.Height();
        return CentredTop(m, rect, 1).value_or(rect.y + room / 2);
    }
    // Wrapped text that overflows starts at rect.y: room is clamped to 0 for bottom alignment, and
    // for centring too when CentredTop gives nullopt.
    if (flags & core::kAlignBottom)
        return rect.y + std::max(room, 0);
    return CentredTop(m, rect, lines).value_or(rect.y + std::max(room, 0) / 2);
}

// A line wider than the rect gets a left before rect.x under right or centred alignment.
int LineLeft(const core::Rect& rect, int width, unsigned flags) {
    if (flags & core::kAlignRight)
        return rect.Right() - width;
    if (flags & core::kAlignHCenter)
        return rect.x + (rect.width - width) / 2;
    return rect.x;
}

} // namespace uilib::win32
