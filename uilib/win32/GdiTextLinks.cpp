/*
 * Finds which link of a text control lies under a point by measuring the text as it is drawn.
 * LinkAt flattens the markup runs into plain text with each character's link index, then either
 * hit-tests the two-font layout when LayOutTwoFonts makes one, or selects the single font, breaks
 * lines with BreakLines, places the block and the hit line by the control's style flags and walks
 * that line's character extents. The DC's previous font is back in place on both paths.
 */
#include "uilib/win32/GdiTextLinks.h"

#include "uilib/win32/GdiTextLayout.h"

#include <vector>

namespace uilib::win32 {
namespace {

struct Line {
    size_t start, end; // [start, end) of the plain text
};

int Width(HDC dc, const std::wstring& text, size_t start, size_t end) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data() + start, static_cast<int>(end - start), &size);
    return size.cx;
}

// Lines broken at line breaks and, when wrapping, before the word that no longer fits.
std::vector<Line> BreakLines(HDC dc, const std::wstring& text, int width, bool wrap) {
    std::vector<Line> lines;
    size_t paragraph = 0;
    // The <= keeps a final empty line after a trailing line break, and one empty line for empty
    // text.
    while (paragraph <= text.size()) {
        size_t stop = text.find(L'\n', paragraph);
        if (stop == std::wstring::npos)
            stop = text.size();
        size_t start = paragraph;
        while (wrap && start < stop) {
            int fit = 0;
            SIZE extent{}; // required, though unused
            GetTextExtentExPointW(dc, text.data() + start, static_cast<int>(stop - start), width,
                                  &fit, nullptr, &extent);
            // The rest of the paragraph fits: it becomes the last line, pushed below.
            if (start + size_t(fit) >= stop)
                break;
            // At least one character per line, so a width too small for any character still moves
            // on.
            size_t end = start + std::max(fit, 1);
            // The last space at or before the first character that did not fit: "ab cd" with room
            // for four characters breaks after "ab ", keeping the space on the first line; with no
            // space after `start`, the word is cut where it stops fitting.
            const size_t space = text.rfind(L' ', end);
            if (space != std::wstring::npos && space > start)
                end = space + 1;
            lines.push_back({start, end});
            start = end;
        }
        lines.push_back({start, stop});
        paragraph = stop + 1;
    }
    return lines;
}

} // namespace

int LinkAt(HDC dc, const core::CTextUI& text, core::Point point, WindowFonts& fonts) {
    const core::Rect box = text.GetRect().Deflated(text.GetTextPadding());
    // -1 for a point outside the padded box or a control without links.
    if (!box.Contains(point) || text.GetLinkCount() == 0)
        return -1;
    std::wstring plain;
    std::vector<int> linkOf; // per character
    for (const core::TextRun& run : text.GetMarkup().runs) {
        plain += run.text;
        // linkOf runs parallel to `plain`, one entry per character.
        linkOf.insert(linkOf.end(), run.text.size(), run.link);
    }
    const unsigned flags = text.GetTextStyle();
    // The font for this text (the CJK family when it has such characters) is passed as the second
    // font; when it is the entry's own font, LayOutTwoFonts declines.
    const HFONT font = fonts.Get(text.GetFont(), plain);
    // Latin words in CJK text: laid out in two fonts as the canvas draws them.
    if (const auto layout =
            LayOutTwoFonts(dc, box, plain, fonts.Get(text.GetFont()), font, flags)) {
        const std::optional<size_t> at = CharacterAt(*layout, point);
        return at ? linkOf[*at] : -1;
    }
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const std::vector<Line> lines = BreakLines(dc, plain, box.width, flags & core::kWordWrap);
    // At least 1, so the row division below never divides by zero.
    const int lineHeight = std::max<int>(1, metrics.tmHeight);
    const int height = lineHeight * static_cast<int>(lines.size());
    int top = box.y;
    // Top, bottom or centred as the style says: a box 50 high with two 16-pixel lines starts 9
    // pixels down.
    if (flags & core::kAlignBottom)
        top = box.Bottom() - height;
    else if (!(flags & core::kAlignTop))
        top = box.y + (box.height - height) / 2;
    int found = -1;
    // A point above the text block gives no row.
    const int row = point.y >= top ? (point.y - top) / lineHeight : -1;
    if (row >= 0 && row < static_cast<int>(lines.size())) {
        const Line& line = lines[size_t(row)];
        const int width = Width(dc, plain, line.start, line.end);
        int left = box.x;
        if (flags & core::kAlignRight)
            left = box.Right() - width;
        else if (flags & core::kAlignHCenter)
            left = box.x + (box.width - width) / 2;
        const int x = point.x - left;
        // Points left of the line's start or past its end hit no character.
        if (x >= 0 && x < width) {
            std::vector<int> extents(line.end - line.start);
            SIZE extent{};
            GetTextExtentExPointW(dc, plain.data() + line.start, static_cast<int>(extents.size()),
                                  0, nullptr, extents.data(), &extent);
            for (size_t i = 0; i < extents.size(); ++i) {
                // The first character whose running extent passes the point holds it.
                if (x < extents[i]) {
                    found = linkOf[line.start + i];
                    break;
                }
            }
        }
    }
    SelectObject(dc, old);
    return found;
}

} // namespace uilib::win32
