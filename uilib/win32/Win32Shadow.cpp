#include "uilib/win32/Win32Shadow.h"

#include "uilib/win32/GdiDib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace uilib::win32 {
namespace {

const wchar_t* ShadowClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KelmoraShadow";
        RegisterClassExW(&wc);
        return L"KelmoraShadow";
    }();
    return name;
}

// How far a point lies outside a rounded rectangle (0 inside).
double Outside(double x, double y, double w, double h, double r) {
    const double cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    const double dx = x - cx, dy = y - cy;
    return std::max(0.0, std::sqrt(dx * dx + dy * dy) - r);
}

} // namespace

ShadowWindow::ShadowWindow(HWND target, int radius) : target_(target), radius_(radius) {
    // Beside the target, not owned by it: an owned window would always lie above it.
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                            ShadowClass(), L"", WS_POPUP, 0, 0, 0, 0, GetWindow(target, GW_OWNER),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    Follow();
}

ShadowWindow::~ShadowWindow() {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void ShadowWindow::Follow() {
    if (!hwnd_)
        return;
    if (!IsWindowVisible(target_) || IsIconic(target_)) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    RECT r{};
    GetWindowRect(target_, &r);
    const int w = r.right - r.left + 2 * kMargin, h = r.bottom - r.top + 2 * kMargin;
    if (w != drawnWidth_ || h != drawnHeight_)
        Draw(w, h);
    // Just below the target.
    SetWindowPos(hwnd_, target_, r.left - kMargin, r.top - kMargin + 2, w, h,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOSIZE);
}

void ShadowWindow::Draw(int width, int height) {
    HDC screen = GetDC(nullptr);
    Dib dib(screen, width, height);
    if (!dib.Ok()) {
        ReleaseDC(nullptr, screen);
        return;
    }
    // Black, its opacity falling off with the distance from the window's outline; none under
    // the window itself. Premultiplied: black stays zero in the colour channels.
    const double innerW = width - 2.0 * kMargin, innerH = height - 2.0 * kMargin;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d =
                Outside(x + 0.5 - kMargin, y + 0.5 - kMargin, innerW, innerH, std::max(radius_, 1));
            double alpha = 0;
            if (d > 0 && d < kMargin) {
                const double t = 1.0 - d / kMargin;
                alpha = 40.0 * t * t;
            }
            dib.At(x, y) = static_cast<uint32_t>(alpha) << 24;
        }
    }
    POINT origin{0, 0};
    SIZE size{width, height};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd_, screen, nullptr, &size, dib.Dc(), &origin, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
    drawnWidth_ = width;
    drawnHeight_ = height;
}

} // namespace uilib::win32
