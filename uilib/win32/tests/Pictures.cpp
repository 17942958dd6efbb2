/*
 * Makes pictures for the tests. MakePng fills a 32-bit ARGB GDI+ bitmap one pixel at a time from
 * the callback, encodes it into a memory stream and copies the stream's bytes out. TwoFrameGif
 * returns a fixed byte array. FilledDib writes its fill into every pixel of the Dib it extends and
 * reads pixels back with the top byte masked off. EnsureGdiPlus runs before any Bitmap is made.
 */
#include "Pictures.h"

#include <shlwapi.h>
#include <vector>

namespace uilib::win32::testing {

std::string MakePng(int width, int height, const std::function<uint32_t(int, int)>& color) {
    EnsureGdiPlus();
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, Gdiplus::Color(color(x, y)));
    // This is the encoder class id handed to Save, which decides the format written.
    const CLSID png = {
        0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    IStream* stream = SHCreateMemStream(nullptr, 0);
    std::string bytes;
    // When the stream cannot be made or Save fails, the result stays an empty string.
    if (stream && bitmap.Save(stream, &png, nullptr) == Gdiplus::Ok) {
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER start{};
        // Save leaves the position at the end, so it returns to the start before reading, and the
        // result is trimmed to the count Read reports.
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
    }
    if (stream)
        stream->Release();
    return bytes;
}

std::string TwoFrameGif() {
    // Each frame: a control extension with its delay (hundredths of a second), the image, and
    // the LZW codes (2-bit minimum) clear, the colour, end.
    const unsigned char gif[] = {
        'G',  'I',  'F', '8',  '9',  'a',  1, 0, 1, 0, 0x80, 0, 0, // screen 1x1, two colours
        0,    0,    0,   0xFF, 0xFF, 0xFF,                         // black, white
        0x21, 0xF9, 4,   0,    10,   0,    0, 0,                   // 100 ms
        0x2C, 0,    0,   0,    0,    1,    0, 1, 0, 0, 2,    2, 0x44, 0x01, 0, // colour 0
        0x21, 0xF9, 4,   0,    20,   0,    0, 0,                               // 200 ms
        0x2C, 0,    0,   0,    0,    1,    0, 1, 0, 0, 2,    2, 0x4C, 0x01, 0, // colour 1
        0x3B};
    return std::string(reinterpret_cast<const char*>(gif), sizeof(gif));
}

FilledDib::FilledDib(int width, int height, uint32_t fill) : win32::Dib(nullptr, width, height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            At(x, y) = fill;
}

uint32_t FilledDib::Rgb(int x, int y) const {
    // GdiFlush makes GDI finish any batched drawing into the DIB's bits before the pixel is read.
    GdiFlush();
    return At(x, y) & 0xFFFFFFu;
}

} // namespace uilib::win32::testing
