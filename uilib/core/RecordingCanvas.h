#pragma once
// A canvas that records what is drawn, with the clip in force at each call: for tests of the
// paint program and of windows on any surface.
#include "uilib/core/Canvas.h"

#include <map>
#include <string>
#include <vector>

namespace uilib::core {

class RecordingCanvas : public Canvas {
public:
    enum class Kind { Fill, RoundFill, Border, Image, Frame, Text };
    struct Op {
        Kind kind;
        Rect rect; // fill, border, text area, image destination
        Rect clip; // the clip in force
        Argb color = 0;
        std::string file;
        Rect source; // image part; for a frame, x is the frame index
        std::wstring text;
        int font = -1;
        unsigned flags = 0;
        int radius = 0;
    };

    explicit RecordingCanvas(const Rect& surface) : clips_{surface} {}

    void FillRect(const Rect& rect, Argb color) override;
    void FillRoundRect(const Rect& rect, int radius, Argb color) override;
    void DrawBorder(const Rect& rect, int width, int radius, Argb color) override;
    void DrawImagePart(const std::string& file, const Rect& source, const Rect& dest) override;
    void DrawAnimationFrame(const std::string& file, int frame, const Rect& dest) override;
    void DrawText(const Rect& rect, std::wstring_view text, int fontId, Argb color,
                  unsigned flags) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;

    // Clips still pushed beyond the surface's own (0 after a balanced paint).
    size_t OpenClips() const { return clips_.size() - 1; }
    std::vector<Op> ops;

private:
    Op& Add(Kind kind, const Rect& rect);
    std::vector<Rect> clips_;
};

// Image sizes from a table, for tests: files not in it are missing.
class FixedImageSource : public ImageSource {
public:
    std::optional<Size> ImageSize(const std::string& file) override;
    std::map<std::string, Size> sizes;
};

} // namespace uilib::core
