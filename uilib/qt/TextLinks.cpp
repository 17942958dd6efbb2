/*
 * Finds which link of a Text control lies under a point. It rebuilds the control's markup as one
 * plain string, with a link entry for each UTF-16 unit, and lays that string out with QTextLayout
 * using the control's font, wrap mode and alignment. It then maps the point to a character and
 * returns that character's link value. It returns -1 for a point outside the padded box, between
 * lines, or left or right of a line's text.
 */
#include "uilib/qt/TextLinks.h"

#include <QTextLayout>
#include <vector>

namespace uilib::qt {

int LinkAt(const core::CTextUI& text, core::Point point, const QFont& font) {
    // The hit area is the control's rect less its text padding, and each line is laid out to this
    // box's width.
    const core::Rect box = text.GetRect().Deflated(text.GetTextPadding());
    if (!box.Contains(point) || text.GetLinkCount() == 0)
        return -1;
    QString plain;
    std::vector<int> linkOf; // per UTF-16 unit
    for (const core::TextRun& run : text.GetMarkup().runs) {
        // A run that is exactly a newline becomes U+2028 so QTextLayout breaks the line there.
        // Each run appends one link entry per UTF-16 unit it adds, which keeps linkOf aligned with
        // cursor positions in plain.
        const QString part = QString::fromStdWString(run.text == L"\n" ? L"\u2028" : run.text);
        plain += part;
        linkOf.insert(linkOf.end(), static_cast<size_t>(part.size()), run.link);
    }
    const unsigned flags = text.GetTextStyle();
    QTextOption option;
    option.setWrapMode((flags & core::kWordWrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
    QTextLayout layout(plain, font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    std::vector<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.push_back(line);
    }
    layout.endLayout();
    // Text is centred vertically unless kAlignBottom or kAlignTop is set. For example, a box 30
    // high holding text 16 high gives top = box.y + 7.
    qreal top = box.y;
    if (flags & core::kAlignBottom)
        top = box.Bottom() - height;
    else if (!(flags & core::kAlignTop))
        top = box.y + (box.height - height) / 2;
    for (const QTextLine& line : lines) {
        const qreal y = top + line.y();
        if (point.y < y || point.y >= y + line.height())
            continue;
        qreal left = box.x;
        if (flags & core::kAlignRight)
            left = box.Right() - line.naturalTextWidth();
        else if (flags & core::kAlignHCenter)
            left = box.x + (box.width - line.naturalTextWidth()) / 2;
        const qreal x = point.x - left;
        // A point past either end of its line's text hits no link, even when it lies inside the
        // box.
        if (x < 0 || x >= line.naturalTextWidth())
            return -1;
        // CursorOnCharacter gives the character under x rather than the nearest boundary. A result
        // outside linkOf gives -1.
        const int at = line.xToCursor(x, QTextLine::CursorOnCharacter);
        return at >= 0 && at < static_cast<int>(linkOf.size()) ? linkOf[static_cast<size_t>(at)]
                                                               : -1;
    }
    return -1;
}

} // namespace uilib::qt
