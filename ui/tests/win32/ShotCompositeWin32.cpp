/*
 * Draws one PNG over another at an offset with GDI+ and saves the result as PNG over the base
 * file. The base is copied into a 32-bit ARGB bitmap, the top is drawn onto that copy, and the
 * copy is saved with the encoder PngEncoder looks up. Any failure in starting GDI+, loading or
 * saving returns false.
 */
#include "ShotComposite.h"

#include "platform/TextCodec.h"

#include "uilib/win32/GdiPlus.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ui_test {
namespace {

bool PngEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    // The table holds the entries and the strings they point to, so it is sized in bytes, not in
    // entries.
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<char> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring_view(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

bool DrawPictureOver(const std::string& basePng, const std::string& topPng, int x, int y) {
    CLSID png{};
    if (!uilib::win32::EnsureGdiPlus() || !PngEncoder(png))
        return false;
    const std::wstring baseFile = platform::Utf8ToWide(basePng);
    // Loaded into a copy: GDI+ keeps a file it read from open, and the result replaces it.
    std::unique_ptr<Gdiplus::Bitmap> base;
    {
        Gdiplus::Bitmap loaded(baseFile.c_str());
        if (loaded.GetLastStatus() != Gdiplus::Ok)
            return false;
        base = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(loaded.GetWidth()),
                                                 static_cast<INT>(loaded.GetHeight()),
                                                 PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(base.get());
        // Drawn at its own width and height, so the copy keeps the base's pixels unscaled.
        graphics.DrawImage(&loaded, 0, 0, static_cast<INT>(loaded.GetWidth()),
                           static_cast<INT>(loaded.GetHeight()));
    }
    Gdiplus::Bitmap top(platform::Utf8ToWide(topPng).c_str());
    if (!base || base->GetLastStatus() != Gdiplus::Ok || top.GetLastStatus() != Gdiplus::Ok)
        return false;
    {
        Gdiplus::Graphics graphics(base.get());
        // The top is drawn at its own size; any part past the base's edges is clipped.
        graphics.DrawImage(&top, x, y, static_cast<INT>(top.GetWidth()),
                           static_cast<INT>(top.GetHeight()));
    }
    return base->Save(baseFile.c_str(), &png, nullptr) == Gdiplus::Ok;
}

} // namespace ui_test
