/*
 * Answers whether ntdll exports wine_get_version, looking it up once and keeping the answer in a
 * function-local static for every later call.
 */
#include "uilib/win32/Wine.h"

#include "uilib/win32/WinHeaders.h"

namespace uilib::win32 {

bool RunningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

} // namespace uilib::win32
