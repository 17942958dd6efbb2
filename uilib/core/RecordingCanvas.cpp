/*
 * Records each draw call as an Op in `ops` instead of drawing, tagged with the clip in force, for
 * a caller to read back what was painted; FixedImageSource answers image sizes from its own table.
 */
#include "uilib/core/RecordingCanvas.h"

namespace uilib::core {

RecordingCanvas::Op& RecordingCanvas::Add(Kind kind, const Rect& rect) {
    Op op{};
    op.kind = kind;
    op.rect = rect;
    // The stored clip is the innermost one, already intersected with every clip pushed before it.
    op.clip = clips_.back();
    ops.push_back(std::move(op));
    return ops.back();
}

void RecordingCanvas::FillRect(const Rect& rect, Argb color) {
    Add(Kind::Fill, rect).color = color;
}

void RecordingCanvas::FillRoundRect(const Rect& rect, int radius, Argb color) {
    Op& op = Add(Kind::RoundFill, rect);
    op.color = color;
    op.radius = radius;
}

void RecordingCanvas::DrawBorder(const Rect& rect, int width, int radius, Argb color) {
    Op& op = Add(Kind::Border, rect);
    op.color = color;
    op.radius = radius;
    // The border width is kept in the flags field.
    op.flags = static_cast<unsigned>(width);
}

void RecordingCanvas::DrawImagePart(const std::string& file, const Rect& source, const Rect& dest) {
    Op& op = Add(Kind::Image, dest);
    op.file = file;
    op.source = source;
}

void RecordingCanvas::DrawAnimationFrame(const std::string& file, int frame, const Rect& dest) {
    Op& op = Add(Kind::Frame, dest);
    op.file = file;
    // The frame number goes in source.x, and the rest of source stays zero.
    op.source = {frame, 0, 0, 0};
}

void RecordingCanvas::DrawText(const Rect& rect, std::wstring_view text, int fontId, Argb color,
                               unsigned flags) {
    Op& op = Add(Kind::Text, rect);
    op.text = text;
    op.font = fontId;
    op.color = color;
    op.flags = flags;
}

void RecordingCanvas::PushClip(const Rect& rect) {
    // A pushed clip is intersected with the current one, so nested clips can only narrow.
    clips_.push_back(clips_.back().Intersected(rect));
}

void RecordingCanvas::PopClip() {
    // The bottom clip is never popped, so an unmatched PopClip does nothing.
    if (clips_.size() > 1)
        clips_.pop_back();
}

std::optional<Size> FixedImageSource::ImageSize(const std::string& file) {
    const auto it = sizes.find(file);
    // An unknown file has no size.
    if (it == sizes.end())
        return std::nullopt;
    return it->second;
}

} // namespace uilib::core
