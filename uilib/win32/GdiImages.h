#pragma once
// The skin's pictures decoded by GDI+ from the archive's bytes when first painted or measured:
// still images (the "@2x" twin on a high-DPI screen, which reports the plain image's size) and
// animation frames with their delays. Shared by every window; UI thread only.
#include "uilib/core/Canvas.h"
#include "uilib/win32/GdiPlus.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace uilib::win32 {

// Decodes picture bytes (PNG, GIF, JPEG, BMP, ICO) into a premultiplied 32-bit bitmap that no
// longer needs them (an animation: its first frame). Null when undecodable.
std::unique_ptr<Gdiplus::Bitmap> DecodePicture(const std::string& bytes);

class GdiImages : public core::ImageSource {
public:
    static GdiImages& Shared();

    // Screen pixels per logical pixel images are picked for (1 unless set).
    void SetPixelRatio(double ratio);
    double PixelRatio() const { return ratio_; }

    std::optional<core::Size> ImageSize(const std::string& file) override;
    // The decoded image for painting (its pixel size may be twice the logical one); null when
    // missing or undecodable.
    Gdiplus::Bitmap* Image(const std::string& file);
    // The part `pixels` (image pixels, within the image) of a decoded image stretched to `size`
    // on its own, so that it never blends in its neighbours and covers exactly its target;
    // null when there is no such image.
    Gdiplus::Bitmap* Stretched(const std::string& file, const core::Rect& pixels, core::Size size);

    struct Animation {
        std::vector<std::unique_ptr<Gdiplus::Bitmap>> frames;
        std::vector<int> delaysMs;
    };
    // The frames of an animated picture; empty when it is not one.
    const Animation& Frames(const std::string& file);

    void Clear();

private:
    struct Entry {
        std::unique_ptr<Gdiplus::Bitmap> image; // null: missing or undecodable
        core::Size logical;
    };
    const Entry& Load(const std::string& file);

    std::map<std::string, Entry, std::less<>> images_;
    std::map<std::string, Animation, std::less<>> animations_;
    std::map<std::tuple<std::string, int, int, int, int, int, int>,
             std::unique_ptr<Gdiplus::Bitmap>>
        stretched_;
    double ratio_ = 1.0;
};

} // namespace uilib::win32
