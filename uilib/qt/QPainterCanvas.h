#pragma once
// The core's canvas over a QPainter: fills, rounded fills, borders, image parts (the pieces the
// core cut), animation frames, text with the window's fonts, and clips.
#include "uilib/core/Canvas.h"

#include <QPainter>
#include <optional>

namespace uilib::qt {

class QtImages;
class WindowFonts;

QColor ToQColor(core::Argb argb);
QRect ToQRect(const core::Rect& rect);
// Qt's alignment and wrapping of the core's text flags.
int TextFlagsToQt(unsigned flags);

class QPainterCanvas : public core::Canvas {
public:
    QPainterCanvas(QPainter& painter, QtImages& images, const WindowFonts& fonts);

    // Text drawn into exactly this rectangle is left out: the native field shows it.
    void SetHiddenTextRect(std::optional<core::Rect> rect) { hiddenText_ = rect; }

    void FillRect(const core::Rect& rect, core::Argb color) override;
    void FillRoundRect(const core::Rect& rect, int radius, core::Argb color) override;
    void DrawBorder(const core::Rect& rect, int width, int radius, core::Argb color) override;
    void DrawImagePart(const std::string& file, const core::Rect& source,
                       const core::Rect& dest) override;
    void DrawAnimationFrame(const std::string& file, int frame, const core::Rect& dest) override;
    void DrawText(const core::Rect& rect, std::wstring_view text, int fontId, core::Argb color,
                  unsigned flags) override;
    void PushClip(const core::Rect& rect) override;
    void PopClip() override;

private:
    QPainter& painter_;
    QtImages& images_;
    const WindowFonts& fonts_;
    std::optional<core::Rect> hiddenText_;
};

} // namespace uilib::qt
