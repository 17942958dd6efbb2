/*
 * Turns the core's canvas calls into QPainter calls, converting core rectangles, colours and text
 * flags to Qt's. Each drawing call wraps its painter settings in save and restore so they do not
 * carry into the next call. PushClip's save stays open until PopClip restores it, so clips nest
 * and must be popped in reverse order. Images and frames come from QtImages, fonts from
 * WindowFonts by id, and text aimed exactly at the hidden rectangle is skipped.
 */
#include "uilib/qt/QPainterCanvas.h"

#include "uilib/qt/QtFonts.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtStrings.h"

#include <QFontMetrics>

namespace uilib::qt {

QColor ToQColor(core::Argb argb) {
    // fromRgba reads the value as 0xAARRGGBB, so the core's alpha byte is kept.
    return QColor::fromRgba(argb);
}

QRect ToQRect(const core::Rect& rect) {
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

int TextFlagsToQt(unsigned flags) {
    int qt = 0;
    // Right wins over centre and left is the default; bottom wins over top and vertical centre is
    // the default. So flags 0 give AlignLeft | AlignVCenter.
    qt |= (flags & core::kAlignRight)     ? Qt::AlignRight
          : (flags & core::kAlignHCenter) ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    qt |= (flags & core::kAlignBottom) ? Qt::AlignBottom
          : (flags & core::kAlignTop)  ? Qt::AlignTop
                                       : Qt::AlignVCenter;
    if (flags & core::kWordWrap)
        qt |= Qt::TextWordWrap;
    return qt;
}

QPainterCanvas::QPainterCanvas(QPainter& painter, QtImages& images, const WindowFonts& fonts)
    : painter_(painter), images_(images), fonts_(fonts) {}

void QPainterCanvas::FillRect(const core::Rect& rect, core::Argb color) {
    painter_.fillRect(ToQRect(rect), ToQColor(color));
}

void QPainterCanvas::FillRoundRect(const core::Rect& rect, int radius, core::Argb color) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(color));
    painter_.drawRoundedRect(QRectF(ToQRect(rect)), radius, radius);
    painter_.restore();
}

void QPainterCanvas::DrawBorder(const core::Rect& rect, int width, int radius, core::Argb color) {
    // A zero or negative width draws nothing.
    if (width <= 0)
        return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, radius > 0);
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    // The pen straddles its line: half a width in keeps the outline inside the rectangle.
    const qreal half = width / 2.0;
    // For example, width 2 on (0,0,10,10): half is 1, the stroke runs along 1 to 9, and the pen
    // covers 0 to 10.
    const QRectF inner = QRectF(ToQRect(rect)).adjusted(half, half, -half, -half);
    if (radius > 0)
        painter_.drawRoundedRect(inner, radius, radius);
    else
        painter_.drawRect(inner);
    painter_.restore();
}

void QPainterCanvas::DrawImagePart(const std::string& file, const core::Rect& source,
                                   const core::Rect& dest) {
    const QImage* image = images_.Image(file);
    const std::optional<core::Size> logical = images_.ImageSize(file);
    // Skips a missing image, a missing logical size or an empty one, which also keeps the scale
    // below from dividing by zero.
    if (!image || !logical || logical->IsEmpty())
        return;
    // The source is in logical pixels; a high-DPI twin has more of them per logical one.
    const qreal sx = qreal(image->width()) / logical->width;
    const qreal sy = qreal(image->height()) / logical->height;
    const QRectF from(source.x * sx, source.y * sy, source.width * sx, source.height * sy);
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(QRectF(ToQRect(dest)), *image, from);
    painter_.restore();
}

void QPainterCanvas::DrawAnimationFrame(const std::string& file, int frame,
                                        const core::Rect& dest) {
    const QtImages::Animation& animation = images_.Frames(file);
    // A frame number out of range draws nothing.
    if (frame < 0 || frame >= static_cast<int>(animation.frames.size()))
        return;
    const QImage& image = animation.frames[static_cast<size_t>(frame)];
    // Centred at its own size when it fits, else scaled down.
    QSize size = image.size();
    // For example, a 100 by 50 frame into a 40 by 40 dest scales to 40 by 20 and sits (40 - 20) /
    // 2 = 10 below dest's top.
    if (size.width() > dest.width || size.height() > dest.height)
        size.scale(QSize(dest.width, dest.height), Qt::KeepAspectRatio);
    const QRect target(QPoint(dest.x + (dest.width - size.width()) / 2,
                              dest.y + (dest.height - size.height()) / 2),
                       size);
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.drawImage(target, image);
    painter_.restore();
}

void QPainterCanvas::DrawText(const core::Rect& rect, std::wstring_view text, int fontId,
                              core::Argb color, unsigned flags) {
    if (hiddenText_ && *hiddenText_ == rect)
        return;
    const QFont font = fonts_.Get(fontId);
    QString string = ToQString(text);
    const QRect box = ToQRect(rect);
    // The ellipsis applies only to single-line text; wrapped text is left to drawText.
    if ((flags & core::kEndEllipsis) && !(flags & core::kWordWrap))
        string = QFontMetrics(font).elidedText(string, Qt::ElideRight, box.width());
    painter_.save();
    painter_.setFont(font);
    // Alpha is forced to full, so the text ignores the colour's alpha byte.
    painter_.setPen(ToQColor(color | 0xFF000000u));
    painter_.drawText(box, TextFlagsToQt(flags), string);
    painter_.restore();
}

void QPainterCanvas::PushClip(const core::Rect& rect) {
    painter_.save();
    // A nested clip intersects the active one, so it never reaches outside its parent; the first
    // clip replaces any clip state.
    painter_.setClipRect(ToQRect(rect),
                         painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QPainterCanvas::PopClip() {
    // Restores the save made by the matching PushClip, bringing back the previous clip.
    painter_.restore();
}

} // namespace uilib::qt
