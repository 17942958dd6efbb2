// The suite's windows live on a desktop of their own, made before any window exists: the
// programs beside it under the same Wine server (ctest runs two at once) would otherwise take the
// activation, and with it the keyboard focus, from them in the middle of a test.
#include "uilib/win32/WinHeaders.h"

#include <string>

namespace {

const bool onOwnDesktop = [] {
    const std::wstring name = L"kelmora-uilib-tests-" + std::to_wstring(GetCurrentProcessId());
    HDESK desktop = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && SetThreadDesktop(desktop);
}();

} // namespace
