#pragma once
// What the paint program draws through. Each surface implements it over its own painter (Qt's
// QPainter, GDI+ and GDI on Windows); the core never touches pixels. Coordinates are the
// window's client coordinates in logical pixels; the surface scales for the screen.
#include "uilib/core/Color.h"
#include "uilib/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace uilib::core {

// Text alignment and wrapping, one horizontal and one vertical alignment at a time.
enum TextFlags : unsigned {
    kAlignLeft = 1u << 0,
    kAlignHCenter = 1u << 1,
    kAlignRight = 1u << 2,
    kAlignTop = 1u << 3,
    kAlignVCenter = 1u << 4,
    kAlignBottom = 1u << 5,
    kWordWrap = 1u << 6, // else one line
    kEndEllipsis = 1u << 7,
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void FillRect(const Rect& rect, Argb color) = 0;
    virtual void FillRoundRect(const Rect& rect, int radius, Argb color) = 0;
    // An outline `width` pixels wide inside `rect`; `radius` 0 for square corners.
    virtual void DrawBorder(const Rect& rect, int width, int radius, Argb color) = 0;
    // The part `source` (image pixels) of the skin image `file` stretched over `dest`. The
    // surface picks the image's "@2x" sibling on a high-DPI screen and scales `source` to it.
    virtual void DrawImagePart(const std::string& file, const Rect& source, const Rect& dest) = 0;
    // Frame `frame` of the animated skin image `file`, stretched over `dest`.
    virtual void DrawAnimationFrame(const std::string& file, int frame, const Rect& dest) = 0;
    // `fontId` -1 is the window's default font; `color` is drawn opaque.
    virtual void DrawText(const Rect& rect, std::wstring_view text, int fontId, Argb color,
                          unsigned flags) = 0;
    // Clips to `rect` intersected with the current clip, until the matching PopClip.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;
};

// The surface's decoded skin images, asked for sizes only (in logical pixels: an image's
// "@2x" sibling reports the size of the plain one). nullopt when the image is missing or
// cannot be decoded, in which case nothing is drawn for it.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual std::optional<Size> ImageSize(const std::string& file) = 0;
};

} // namespace uilib::core
