// The More menu of the title bar (About, Warranty, Version, the display mode) and the links of
// the About and Warranty pages.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "ui/AccessibleControls.h"
#include "ui/MakerLinks.h"
#include "ui/PageIds.h"
#include "uilib/CMenuWnd.h"
#include "uilib/DesktopServices.h"

#include <array>

void CMainWnd::OpenMoreMenu(UiPoint point) {
    // Opened from the keyboard: under its button, with the focus on its first entry.
    const bool byKeys = m_pm.IsFocusRingShown();
    if (byKeys && controls.aboutBtn) {
        const auto& r = controls.aboutBtn->GetRect();
        point = {r.x + r.width, r.y + r.height};
    }
    CMenuWnd* menu = CMenuWnd::CreateMenu(this, IsDarkMode() ? L"menu_Black.xml" : L"menu.xml",
                                          ClientToScreen(point), &menuChecks, CMenuWnd::AlignRight);
    // The menu deletes itself when it closes: only its handle is kept.
    menuWnd = menu ? menu->GetHWND() : nullptr;
    if (!menu)
        return;
    const std::array<CMenuElementUI*, 4> entries = {
        menu->FindMenuElement(L"Menu_Test1"), menu->FindMenuElement(L"Menu_Test2"),
        menu->FindMenuElement(L"Menu_Test3"), menu->FindMenuElement(L"Menu_Test4")};
    for (CMenuElementUI* entry : entries)
        if (!entry)
            return;
    menu->GetPaintManager()->SetAccessibleHints(&AccessibleControls::Instance());
    if (byKeys) {
        menu->GetPaintManager()->ShowFocusRing(true);
        entries[0]->SetFocus();
    }
    entries[0]->SetText(LookupText(L"More_AboutUs"));
    entries[1]->SetText(LookupText(L"More_Warranty"));
    entries[2]->SetText(LookupText(L"More_Version"));
    entries[3]->SetText(LookupText(IsDarkMode() ? L"More_NormalMode" : L"More_DarkMode"));
    entries[2]->SetChecked(UpdateAvailable() == 1);
}

CMenuWnd* CMainWnd::OpenMenu() const {
    return dynamic_cast<CMenuWnd*>(CWindowWnd::FromHandle(menuWnd));
}

void CMainWnd::OnMenuClick() {
    // The menu sends its click while it is still open; a click message without it is not ours.
    CMenuWnd* menu = OpenMenu();
    if (!menu)
        return;
    const std::wstring entry = CMenuWnd::GetClickedMenuName();
    if (entry == L"Menu_Test1") {
        ShowPage(Page_About);
    } else if (entry == L"Menu_Test2") {
        // Its dot stays gone for the rest of the run.
        if (CMenuElementUI* warranty = menu->FindMenuElement(L"Menu_Test2"))
            warranty->SetChecked(false);
        ShowPage(Page_Warranty);
    } else if (entry == L"Menu_Test3") {
        if (CMenuElementUI* version = menu->FindMenuElement(L"Menu_Test3"))
            version->SetChecked(UpdateAvailable() == 1);
        ShowPage(Page_Version);
    } else if (entry == L"Menu_Test4") {
        ToggleDisplayMode();
    }
}

void CMainWnd::OpenWebsite() {
    uilib::OpenUrl(CurrentMakerLinks().website);
}

void CMainWnd::OpenWarrantyRegistration() {
    // The registration site serves no French, Spanish or Italian users.
    switch (DetectUiLanguage()) {
    case LanguageFrench:
    case LanguageSpanish:
    case LanguageItalian:
        return;
    default:
        uilib::OpenUrl(CurrentMakerLinks().warrantyRegistration);
    }
}

void CMainWnd::CopySupportAddress(const std::wstring& buttonName) {
    CControlUI* label = m_pm.FindControl(L"Message_US");
    std::wstring text = label ? label->GetText() : std::wstring();
    if (buttonName == L"Message_btn_US") {
        const size_t colon = text.find(L':');
        if (colon != std::wstring::npos)
            text.erase(0, colon + 1);
    }
    // The clipboard takes the whole text, however long.
    uilib::SetClipboardText(text);
}

void CMainWnd::ShowSupportAddress() {
    if (CControlUI* label = m_pm.FindControl(L"Message_US"))
        label->SetText(CurrentMakerLinks().supportAddress);
}
