#pragma once
// The canvas of the Windows surface over a device context: fills, outlines and images with
// GDI+, text with GDI in the window's fonts (GDI+ would refuse the CFF memory fonts on
// Windows). Clips apply to both.
#include "uilib/core/Canvas.h"
#include "uilib/win32/GdiFonts.h"
#include "uilib/win32/GdiImages.h"

#include <optional>
#include <vector>

namespace uilib::win32 {

Gdiplus::Color ToColor(core::Argb argb);
COLORREF ToColorRef(core::Argb argb);
// DrawTextW's flags for the core's text flags.
UINT TextFlagsToGdi(unsigned flags);

class GdiCanvas : public core::Canvas {
public:
    // `scale`: device pixels per layout pixel; the canvas draws in layout pixels.
    GdiCanvas(HDC dc, GdiImages& images, WindowFonts& fonts, double scale = 1.0);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    // Text at exactly `rect` is left out (the native field shows it).
    void SetHiddenTextRect(const core::Rect& rect) { hiddenText_ = rect; }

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
    void ApplyClip();
    void SetScale(double scale);

    HDC dc_;
    GdiImages& images_;
    WindowFonts& fonts_;
    Gdiplus::Graphics graphics_;
    std::vector<core::Rect> clips_;
    std::optional<core::Rect> hiddenText_;
    double scale_ = 1.0;
    int outerDc_ = 0;
    int savedDc_ = 0;
};

} // namespace uilib::win32
