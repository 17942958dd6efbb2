/*
 * A 32-bit DIB section selected into its own memory DC, so GDI draws through Dc() while Bits() and
 * At() reach the same pixels. If any step fails, Ok() is false and the destructor undoes only what
 * was made.
 */
#pragma once
// A 32-bit top-down DIB selected into a memory DC of its own, black (and alpha 0) at first.
#include "uilib/win32/WinHeaders.h"

#include <cstddef>
#include <cstdint>

namespace uilib::win32 {

class Dib {
public:
    Dib(HDC like, int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(like);
        BITMAPINFO info{};
        // The negative height makes rows top-down: row 0 is the top line.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = dc_ ? CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (bitmap_ && bits) {
            old_ = SelectObject(dc_, bitmap_);
            bits_ = static_cast<uint32_t*>(bits);
        }
    }
    // The old object goes back first, because a bitmap still selected into a DC cannot be deleted.
    ~Dib() {
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    // 0xAARRGGBB rows, after GdiFlush.
    uint32_t* Bits() { return bits_; }
    // Unchecked: only call it when Ok() is true, with 0 <= x < Width() and 0 <= y < Height().
    uint32_t& At(int x, int y) { return bits_[size_t(y) * size_t(width_) + size_t(x)]; }
    uint32_t At(int x, int y) const { return bits_[size_t(y) * size_t(width_) + size_t(x)]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

} // namespace uilib::win32
