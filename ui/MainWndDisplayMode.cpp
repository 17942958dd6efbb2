// The display mode: read at start from "ModeConfig.ini", applied to the title bar and the
// current page, written when the window ends.
#include "ui/CMainWnd.h"

#include "platform/Paths.h"
#include "platform/Profile.h"
#include "shell/Language.h"
#include "ui/PageIds.h"
#include "ui/PageLooks.h"

namespace {
// "ModeConfig.ini", section "Fields": "1" dark, anything else normal.
constexpr const wchar_t* kModeFile = L"ModeConfig.ini";
constexpr const wchar_t* kModeKey = L"mode";
} // namespace

void CMainWnd::LoadDisplayMode() {
    darkMode = LookupText(kModeKey, kModeFile) == L"1" ? 1 : 0;
    ApplyDisplayMode();
}

void CMainWnd::SaveDisplayMode() {
    // A failed write is not reported: the next start is in the normal mode.
    platform::WriteIniString(platform::ExecutableDir() / "language" / kModeFile, L"Fields",
                             kModeKey, darkMode == 1 ? L"1" : L"0");
}

void CMainWnd::ApplyDisplayMode() {
    if (HasControlsOf(m_pm, TitleBarLooks())) {
        ApplyLooks(m_pm, TitleBarLooks(), IsDarkMode());
        ShowPage(CurrentPage()); // the page's own looks follow the mode
    }
    // Without a manager the status is unknown, which takes the options of a drive without
    // password.
    const int status = manager ? manager->QuerySecurityStatus(currentDrive) : kSecurityQueryFailed;
    UpdateSecurityOptions(status == kSecurityLocked ? 1 : status == kSecurityUnlocked ? 2 : 0);
}

void CMainWnd::ToggleDisplayMode() {
    darkMode = darkMode == 1 ? 0 : 1;
    ApplyDisplayMode();
}

void CMainWnd::SetDarkMode(bool dark) {
    darkMode = dark ? 1 : 0;
    ApplyDisplayMode();
}
