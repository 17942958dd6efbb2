#include "uilib/win32/GdiCanvas.h"

#include "uilib/win32/GdiTextBlend.h"
#include "uilib/win32/GdiTextLayout.h"

#include <algorithm>
#include <cmath>

namespace uilib::win32 {
namespace {

// A rounded rectangle's outline; `radius` is clamped to half the shorter side.
void RoundedPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, float radius) {
    radius = std::min({radius, r.Width / 2, r.Height / 2});
    const float d = radius * 2;
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

// The text in the font selected into `dc`, laid out by DrawTextW and placed vertically as the
// Qt surface places it.
void DrawOneFont(HDC dc, const core::Rect& rect, std::wstring_view text, core::Argb color,
                 unsigned flags) {
    UINT gdi = TextFlagsToGdi(flags);
    RECT box{rect.x, rect.y, rect.Right(), rect.Bottom()};
    const LineMetrics metrics = SelectedFontMetrics(dc);
    if ((flags & core::kWordWrap) && !(flags & core::kAlignTop)) {
        // DrawTextW places wrapped text at the top only: measure, then move it down.
        RECT measured = box;
        ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &measured, gdi | DT_CALCRECT);
        const int lines =
            metrics.Height() > 0 ? (measured.bottom - measured.top) / metrics.Height() : 0;
        if (lines >= 1)
            box.top = LinesTop(metrics, rect, lines, flags);
    } else if ((gdi & DT_SINGLELINE) && (gdi & DT_VCENTER)) {
        if (const std::optional<int> top = CentredTop(metrics, rect, 1)) {
            box.top = *top;
            gdi = (gdi & ~UINT(DT_VCENTER)) | DT_TOP;
        }
    }
    DrawTextBlended(dc, text, box, gdi, color);
}

Gdiplus::RectF ToRectF(const core::Rect& r) {
    return Gdiplus::RectF(float(r.x), float(r.y), float(r.width), float(r.height));
}

} // namespace

Gdiplus::Color ToColor(core::Argb argb) {
    return Gdiplus::Color(static_cast<Gdiplus::ARGB>(argb));
}

COLORREF ToColorRef(core::Argb argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

UINT TextFlagsToGdi(unsigned flags) {
    UINT gdi = DT_NOPREFIX;
    gdi |= (flags & core::kAlignRight)     ? DT_RIGHT
           : (flags & core::kAlignHCenter) ? DT_CENTER
                                           : DT_LEFT;
    if (flags & core::kWordWrap) {
        gdi |= DT_WORDBREAK | DT_EDITCONTROL;
    } else {
        gdi |= DT_SINGLELINE;
        gdi |= (flags & core::kAlignBottom) ? DT_BOTTOM
               : (flags & core::kAlignTop)  ? DT_TOP
                                            : DT_VCENTER;
        if (flags & core::kEndEllipsis)
            gdi |= DT_END_ELLIPSIS;
    }
    return gdi;
}

GdiCanvas::GdiCanvas(HDC dc, GdiImages& images, WindowFonts& fonts, double scale)
    : dc_(dc), images_(images), fonts_(fonts), graphics_(dc) {
    outerDc_ = SaveDC(dc_);
    graphics_.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    SetBkMode(dc_, TRANSPARENT);
    SetScale(scale);
    savedDc_ = SaveDC(dc_); // without a clip: what each clip starts from
}

GdiCanvas::~GdiCanvas() {
    graphics_.Flush(Gdiplus::FlushIntentionSync);
    RestoreDC(dc_, outerDc_); // the clip and the transform as they were
}

void GdiCanvas::SetScale(double scale) {
    scale_ = scale;
    if (scale == 1.0)
        return;
    // GDI+ and GDI each get the transform: GDI+ ignores the device context's.
    graphics_.ScaleTransform(float(scale), float(scale));
    SetGraphicsMode(dc_, GM_ADVANCED);
    const XFORM transform{float(scale), 0, 0, float(scale), 0, 0};
    SetWorldTransform(dc_, &transform);
}

void GdiCanvas::FillRect(const core::Rect& rect, core::Argb color) {
    Gdiplus::SolidBrush brush(ToColor(color));
    graphics_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    graphics_.FillRectangle(&brush, ToRectF(rect));
}

void GdiCanvas::FillRoundRect(const core::Rect& rect, int radius, core::Argb color) {
    if (radius <= 0) {
        FillRect(rect, color);
        return;
    }
    Gdiplus::GraphicsPath path;
    RoundedPath(path, ToRectF(rect), float(radius));
    Gdiplus::SolidBrush brush(ToColor(color));
    graphics_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics_.FillPath(&brush, &path);
}

void GdiCanvas::DrawBorder(const core::Rect& rect, int width, int radius, core::Argb color) {
    if (width <= 0 || rect.IsEmpty())
        return;
    Gdiplus::Pen pen(ToColor(color), float(width));
    // The pen straddles its line: half a width in keeps the outline inside the rectangle.
    const float half = width / 2.0f;
    Gdiplus::RectF inner = ToRectF(rect);
    inner.Inflate(-half, -half);
    if (radius > 0) {
        Gdiplus::GraphicsPath path;
        RoundedPath(path, inner, float(radius));
        graphics_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics_.DrawPath(&pen, &path);
    } else {
        graphics_.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        graphics_.DrawRectangle(&pen, inner);
    }
}

void GdiCanvas::DrawImagePart(const std::string& file, const core::Rect& source,
                              const core::Rect& dest) {
    Gdiplus::Bitmap* image = images_.Image(file);
    const std::optional<core::Size> logical = images_.ImageSize(file);
    if (!image || !logical || logical->IsEmpty() || dest.IsEmpty())
        return;
    // The source is in logical pixels; a high-DPI twin has more of them per logical one.
    const double sx = double(image->GetWidth()) / logical->width;
    const double sy = double(image->GetHeight()) / logical->height;
    const int left = int(source.x * sx + 0.5), top = int(source.y * sy + 0.5);
    const core::Rect bounds{0, 0, int(image->GetWidth()), int(image->GetHeight())};
    const core::Rect pixels =
        core::Rect{left, top, int((source.x + source.width) * sx + 0.5) - left,
                   int((source.y + source.height) * sy + 0.5) - top}
            .Intersected(bounds);
    if (pixels.IsEmpty())
        return;
    // Drawn onto whole device pixels: the pieces of a nine-slice image meet without a seam
    // at any scale.
    const auto device = [this](int v) { return float(std::lround(v * scale_)); };
    const Gdiplus::RectF target(device(dest.x), device(dest.y),
                                device(dest.Right()) - device(dest.x),
                                device(dest.Bottom()) - device(dest.y));
    graphics_.ResetTransform();
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    if (float(pixels.width) == target.Width && float(pixels.height) == target.Height) {
        // Unscaled: the pixels as they are.
        graphics_.DrawImage(image, target, float(pixels.x), float(pixels.y), float(pixels.width),
                            float(pixels.height), Gdiplus::UnitPixel);
    } else if (Gdiplus::Bitmap* piece =
                   images_.Stretched(file, pixels, {int(target.Width), int(target.Height)})) {
        // Stretched on its own (a nine-slice centre never takes its frame's colour), then
        // copied pixel for pixel.
        graphics_.DrawImage(piece, target, 0.0f, 0.0f, target.Width, target.Height,
                            Gdiplus::UnitPixel);
    }
    graphics_.ScaleTransform(float(scale_), float(scale_));
}

void GdiCanvas::DrawAnimationFrame(const std::string& file, int frame, const core::Rect& dest) {
    const GdiImages::Animation& animation = images_.Frames(file);
    if (frame < 0 || frame >= static_cast<int>(animation.frames.size()))
        return;
    Gdiplus::Bitmap& image = *animation.frames[static_cast<size_t>(frame)];
    // Centred at its own size when it fits, else scaled down.
    double w = image.GetWidth(), h = image.GetHeight();
    if (w > dest.width || h > dest.height) {
        const double scale = std::min(dest.width / w, dest.height / h);
        w *= scale;
        h *= scale;
    }
    const Gdiplus::RectF target(float(dest.x + (dest.width - w) / 2),
                                float(dest.y + (dest.height - h) / 2), float(w), float(h));
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    graphics_.DrawImage(&image, target);
}

void GdiCanvas::DrawText(const core::Rect& rect, std::wstring_view text, int fontId,
                         core::Argb color, unsigned flags) {
    if ((hiddenText_ && *hiddenText_ == rect) || text.empty() || rect.IsEmpty())
        return;
    // GDI draws into the same pixels: what GDI+ queued goes first.
    graphics_.Flush(Gdiplus::FlushIntentionSync);
    const HFONT font = fonts_.Get(fontId, text);
    // Latin words in CJK text: each run in a font that has its glyphs.
    if (const auto layout = LayOutTwoFonts(dc_, rect, text, fonts_.Get(fontId), font, flags)) {
        DrawTwoFonts(dc_, *layout, text, rect, color);
        return;
    }
    HGDIOBJ old = SelectObject(dc_, font);
    DrawOneFont(dc_, rect, text, color, flags);
    SelectObject(dc_, old);
}

void GdiCanvas::PushClip(const core::Rect& rect) {
    clips_.push_back(clips_.empty() ? rect : clips_.back().Intersected(rect));
    ApplyClip();
}

void GdiCanvas::PopClip() {
    if (!clips_.empty())
        clips_.pop_back();
    ApplyClip();
}

void GdiCanvas::ApplyClip() {
    graphics_.Flush(Gdiplus::FlushIntentionSync);
    // GDI's clip in layout pixels: the state saved at the start with the clip rectangle on
    // top (IntersectClipRect goes through the world transform, a region would not).
    RestoreDC(dc_, savedDc_);
    savedDc_ = SaveDC(dc_);
    if (clips_.empty()) {
        graphics_.ResetClip();
        return;
    }
    const core::Rect& c = clips_.back();
    graphics_.SetClip(Gdiplus::Rect(c.x, c.y, std::max(0, c.width), std::max(0, c.height)));
    IntersectClipRect(dc_, c.x, c.y, c.x + std::max(0, c.width), c.y + std::max(0, c.height));
}

} // namespace uilib::win32
