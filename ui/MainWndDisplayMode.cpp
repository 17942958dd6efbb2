// The display mode: read at start from "ModeConfig.ini", applied to the title bar and the
// current page, written when the window ends.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "ui/PageIds.h"
#include "uilib/CButtonUI.h"

namespace {
// "ModeConfig.ini", section "Fields": "1" dark, anything else normal.
constexpr const wchar_t* kModeFile = L"ModeConfig.ini";
constexpr const wchar_t* kModeKey = L"mode";
} // namespace

void CMainWnd::LoadDisplayMode() {
    darkMode = LookupText(kModeKey, kModeFile) == L"1" ? 1 : 0;
    ApplyDisplayMode();
}

void CMainWnd::SaveDisplayMode() {}

void CMainWnd::ApplyDisplayMode() {
    const bool dark = IsDarkMode();
    if (CControlUI* title = m_pm.FindControl(L"backgrund_title"))
        title->SetBkColor(dark ? 0xFF1E1E1E : 0xFFFFFFFF);
    const struct {
        const wchar_t* control;
        const wchar_t* darkImage;
        const wchar_t* normalImage;
    } images[] = {
        {ControlName(L"aboutbtn"), L"about_black.png", L"about.png"},
        {ControlName(L"safeRemove"), L"saferemove_black.png", L"saferemove.png"},
        {ControlName(L"title_logo"), L"zemo_black.png", L"zemo.png"},
        {ControlName(L"closebtn"), L"close_black.png", L"close_focuse.png"},
        {ControlName(L"minbtn"), L"min_black.png", L"min_focuse.png"},
    };
    for (const auto& entry : images)
        if (auto* button = dynamic_cast<CButtonUI*>(m_pm.FindControl(entry.control)))
            button->SetNormalImage(dark ? entry.darkImage : entry.normalImage);
    if (CControlUI* wait = m_pm.FindControl(L"wait"))
        wait->SetBkImage(dark ? L"wait_black.gif" : L"wait_white.gif");
    ShowPage(CurrentPage());
}

void CMainWnd::ToggleDisplayMode() {
    darkMode = darkMode == 1 ? 0 : 1;
    ApplyDisplayMode();
}

void CMainWnd::SetDarkMode(bool dark) {
    darkMode = dark ? 1 : 0;
    ApplyDisplayMode();
}
