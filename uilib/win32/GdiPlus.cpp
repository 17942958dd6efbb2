#include "uilib/win32/GdiPlus.h"

namespace uilib::win32 {

bool EnsureGdiPlus() {
    // Kept for the process: GDI+ objects held by statics outlive any shutdown point we have.
    static const bool started = [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

} // namespace uilib::win32
