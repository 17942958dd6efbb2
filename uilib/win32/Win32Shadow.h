#pragma once
// A soft shadow around a window on Windows: a layered, click-through window of per-pixel
// alpha just below it, following its place, size and visibility. Not for Wine, which draws
// such windows' transparent pixels opaque black (its windows take the class's drop shadow).
#include "uilib/win32/WinHeaders.h"

namespace uilib::win32 {

class ShadowWindow {
public:
    // The shadow of `target`, whose corners have `radius`.
    ShadowWindow(HWND target, int radius);
    ~ShadowWindow();
    ShadowWindow(const ShadowWindow&) = delete;
    ShadowWindow& operator=(const ShadowWindow&) = delete;

    // After the target moved, changed size or was shown or hidden.
    void Follow();

    static constexpr int kMargin = 12;

private:
    void Draw(int width, int height);

    HWND target_;
    HWND hwnd_ = nullptr;
    int radius_;
    int drawnWidth_ = 0, drawnHeight_ = 0;
};

} // namespace uilib::win32
