// The page router: ShowPage applies a page's texts and looks for the display mode and selects
// it; ShowMessage asks or alerts over the dimmed window.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "ui/CPopMSGDailog.h"
#include "ui/PageIds.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/UiThread.h"

namespace {
constexpr uint32_t kTitleNormal = 0xFF002F2F;
constexpr uint32_t kTitleDark = 0x26FFFFFF;
constexpr uint32_t kBodyNormal = 0xFF002F2F;
constexpr uint32_t kBodyDark = 0xFFBABABA;
} // namespace

int CMainWnd::ShowPage(unsigned pageId) {
    const bool dark = IsDarkMode();
    if (CControlUI* background = m_pm.FindControl(L"backgrund"))
        background->SetBkColor(dark ? 0xFF121212 : 0xFFFAFAFA);
    if (pageId > Page_Last)
        return 0;
    if (pageId == Page_Disconnected) {
        if (CControlUI* text = m_pm.FindControl(L"disconnected_text")) {
            text->SetText(LookupText(L"Other_DisConnect_Content"));
            text->SetTextColor(dark ? kBodyDark : kBodyNormal);
        }
        if (CControlUI* title = m_pm.FindControl(L"disconnected_title")) {
            title->SetText(LookupText(L"Other_DisConnect_Title"));
            title->SetTextColor(dark ? kTitleDark : kTitleNormal);
        }
        if (CControlUI* logo = m_pm.FindControl(L"disconnected_logo"))
            logo->SetBkImage(dark ? L"disconnected_black.png" : L"disconnected.png");
    }
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"TabMain")))
        tab->SelectItem(static_cast<int>(pageId));
    return 0;
}

unsigned CMainWnd::CurrentPage() const {
    auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"TabMain"));
    return tab ? static_cast<unsigned>(tab->GetCurSel()) : Page_Disconnected;
}

void CMainWnd::ShowSecurityOnPage() {}
void CMainWnd::ShowUnlockPage() {}
void CMainWnd::ShowAddPasswordPage() {}
void CMainWnd::ShowChangePasswordPage() {}
void CMainWnd::ShowRemovePasswordPage() {}

int CMainWnd::ShowMessage(std::wstring_view message, int kind, std::wstring_view title) {
    int result = 0;
    uilib::RunOnUiThread([&] {
        CControlUI* overlay = m_pm.FindControl(L"disabled_window");
        if (overlay)
            overlay->SetVisible(true);
        result = ShowPopDailog(GetHWND(), kind, message, IsDarkMode(), title);
        if (overlay)
            overlay->SetVisible(false);
    });
    return result;
}
