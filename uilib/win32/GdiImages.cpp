/*
 * Decodes skin pictures with GDI+ and caches them per file name in the one shared GdiImages.
 * DecodePicture wraps the bytes in a memory stream, lets GDI+ parse them and copies the result
 * into a premultiplied bitmap before the stream is released. Load fills images_ once per file,
 * preferring the high-DPI twin when the pixel ratio is above 1; ImageSize and Image read that
 * entry, Stretched builds and caches scaled pieces of it, and Frames keeps an animation's frames
 * in a cache of its own. A changed ratio or Clear drops every cache, so bitmap pointers handed out
 * before must not be used afterwards.
 */
#include "uilib/win32/GdiImages.h"

#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"

#include <shlwapi.h>

namespace uilib::win32 {
namespace {

// GDI+ reads a picture lazily from its stream: it is copied out while the stream lives.
std::unique_ptr<Gdiplus::Bitmap> CopyOut(Gdiplus::Bitmap& source) {
    // A zero-sized source gives null rather than an empty bitmap.
    const UINT w = source.GetWidth(), h = source.GetHeight();
    if (w == 0 || h == 0)
        return nullptr;
    auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(w), static_cast<INT>(h),
                                                  PixelFormat32bppPARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    Gdiplus::Graphics g(copy.get());
    // Source-copy mode replaces the new bitmap's pixels, alpha included, instead of blending over
    // them.
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (g.DrawImage(&source, 0, 0, static_cast<INT>(w), static_cast<INT>(h)) != Gdiplus::Ok)
        return nullptr;
    return copy;
}

// The picture in an IStream over `bytes` (released by the caller).
IStream* StreamOver(const std::string& bytes) {
    return SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<UINT>(bytes.size()));
}

std::string SkinBytes(const std::string& file) {
    // A missing entry yields an empty string, which DecodePicture and Frames both treat as no
    // picture.
    const core::SkinEntry entry = core::Library::Skin().Read(file);
    return entry ? *entry.bytes : std::string();
}

} // namespace

std::unique_ptr<Gdiplus::Bitmap> DecodePicture(const std::string& bytes) {
    // Empty bytes, or GDI+ failing to start, give null before any stream is made.
    if (bytes.empty() || !EnsureGdiPlus())
        return nullptr;
    IStream* stream = StreamOver(bytes);
    if (!stream)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> result;
    {
        // The source lives in its own scope so that it is destroyed before the stream it reads
        // from is released.
        Gdiplus::Bitmap source(stream);
        if (source.GetLastStatus() == Gdiplus::Ok)
            result = CopyOut(source);
    }
    stream->Release();
    return result;
}

GdiImages& GdiImages::Shared() {
    static GdiImages images;
    return images;
}

void GdiImages::SetPixelRatio(double ratio) {
    // Which file Load picks (twin or plain) depends on the ratio, so any change drops everything
    // cached; setting the same ratio keeps the caches.
    if (ratio != ratio_)
        Clear();
    ratio_ = ratio;
}

const GdiImages::Entry& GdiImages::Load(const std::string& file) {
    if (auto it = images_.find(file); it != images_.end())
        return it->second;
    // The entry is stored even when decoding fails, so a missing file is not read again on every
    // paint.
    Entry entry;
    if (ratio_ > 1.0) {
        // The sharper twin; its logical size is the plain image's, taken as half its own.
        if (const std::string twin = core::HighDpiName(file); !twin.empty()) {
            // Rounded up when halved: a 41 by 20 twin reports a logical size of 21 by 10.
            entry.image = DecodePicture(SkinBytes(twin));
            if (entry.image)
                entry.logical = {static_cast<int>(entry.image->GetWidth() + 1) / 2,
                                 static_cast<int>(entry.image->GetHeight() + 1) / 2};
        }
    }
    // The plain file is used when the ratio is 1 or less, the twin has no name, or it is missing
    // or undecodable.
    if (!entry.image) {
        entry.image = DecodePicture(SkinBytes(file));
        if (entry.image)
            entry.logical = {static_cast<int>(entry.image->GetWidth()),
                             static_cast<int>(entry.image->GetHeight())};
    }
    // Map references stay valid until Clear, so the returned entry can be held across further
    // loads.
    return images_.emplace(file, std::move(entry)).first->second;
}

std::optional<core::Size> GdiImages::ImageSize(const std::string& file) {
    const Entry& entry = Load(file);
    if (!entry.image)
        return std::nullopt;
    return entry.logical;
}

Gdiplus::Bitmap* GdiImages::Image(const std::string& file) {
    return Load(file).image.get();
}

Gdiplus::Bitmap* GdiImages::Stretched(const std::string& file, const core::Rect& pixels,
                                      core::Size size) {
    // The source part and the target size are both in the key: one piece stretched to two sizes is
    // cached twice.
    const auto key = std::make_tuple(file, pixels.x, pixels.y, pixels.width, pixels.height,
                                     size.width, size.height);
    if (auto it = stretched_.find(key); it != stretched_.end())
        return it->second.get();
    Gdiplus::Bitmap* image = Image(file);
    // This case is not cached; the Image lookup it repeats is.
    if (!image || pixels.IsEmpty() || size.IsEmpty())
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> part(
        image->Clone(pixels.x, pixels.y, pixels.width, pixels.height, PixelFormat32bppPARGB));
    auto result = std::make_unique<Gdiplus::Bitmap>(size.width, size.height, PixelFormat32bppPARGB);
    if (!part || part->GetLastStatus() != Gdiplus::Ok || result->GetLastStatus() != Gdiplus::Ok) {
        // The failure is stored as null, so the same bad request is not tried again.
        result.reset();
    } else {
        // Scaled into a picture of its own, which is then copied pixel for pixel: drawn straight
        // to its place, the first row or column of a piece can stay uncovered (a seam).
        Gdiplus::Graphics g(result.get());
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        Gdiplus::ImageAttributes clamp; // the edges repeat rather than fade out
        clamp.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        g.DrawImage(part.get(), Gdiplus::Rect(0, 0, size.width, size.height), 0, 0, pixels.width,
                    pixels.height, Gdiplus::UnitPixel, &clamp);
    }
    return (stretched_[key] = std::move(result)).get();
}

const GdiImages::Animation& GdiImages::Frames(const std::string& file) {
    if (auto it = animations_.find(file); it != animations_.end())
        return it->second;
    Animation animation;
    const std::string bytes = SkinBytes(file);
    IStream* stream = bytes.empty() || !EnsureGdiPlus() ? nullptr : StreamOver(bytes);
    if (stream) {
        Gdiplus::Bitmap source(stream);
        GUID dimension = Gdiplus::FrameDimensionTime;
        // Zero when GDI+ could not read the picture; only more than one frame counts as an
        // animation below.
        const UINT count =
            source.GetLastStatus() == Gdiplus::Ok ? source.GetFrameCount(&dimension) : 0;
        // The delays in hundredths of a second, one 32-bit value per frame.
        std::vector<int> delays;
        // The item must at least hold the PropertyItem header before its values are read.
        if (const UINT size = count > 1 ? source.GetPropertyItemSize(PropertyTagFrameDelay) : 0;
            size >= sizeof(Gdiplus::PropertyItem)) {
            std::vector<unsigned char> buffer(size);
            auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
            if (source.GetPropertyItem(PropertyTagFrameDelay, size, item) == Gdiplus::Ok) {
                const auto* values = static_cast<const uint32_t*>(item->value);
                for (UINT i = 0; i < item->length / 4; ++i)
                    delays.push_back(static_cast<int>(values[i]) * 10);
            }
        }
        constexpr UINT kMostFrames = 1000; // a broken file never makes the loop endless
        // A picture with one frame leaves the animation empty; a frame that cannot be selected or
        // copied ends it with the frames read so far.
        for (UINT i = 0; count > 1 && i < count && i < kMostFrames; ++i) {
            if (source.SelectActiveFrame(&dimension, i) != Gdiplus::Ok)
                break;
            auto frame = CopyOut(source);
            if (!frame)
                break;
            animation.frames.push_back(std::move(frame));
            // Frames without a stored delay show for 100 ms.
            animation.delaysMs.push_back(i < delays.size() ? delays[i] : 100);
        }
    }
    // Released only after the source above, which reads from it, has gone out of scope.
    if (stream)
        stream->Release();
    // Stored even when empty, so a still picture is not decoded again on each request.
    return animations_.emplace(file, std::move(animation)).first->second;
}

void GdiImages::Clear() {
    stretched_.clear();
    images_.clear();
    animations_.clear();
}

} // namespace uilib::win32
