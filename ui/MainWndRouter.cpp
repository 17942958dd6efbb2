// The page router: ShowPage applies a page's texts and looks for the display mode and selects
// it; ShowMessage asks or alerts over the dimmed window.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/CPopMSGDailog.h"
#include "ui/PageIds.h"
#include "ui/PageLooks.h"
#include "ui/Palette.h"
#include "uilib/CEditUI.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/UiThread.h"

namespace {

constexpr const wchar_t* kReleaseDate = L": 2020-12-15";

void SelectTab(CPaintManagerUI& pm, unsigned pageId) {
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(pm.FindControl(L"TabMain")))
        tab->SelectItem(static_cast<int>(pageId));
}

void SetText(CPaintManagerUI& pm, const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = pm.FindControl(name))
        control->SetText(text);
}

// The language file's pattern with its one "%s" replaced by `argument` and "%%" read as "%".
// The pattern comes from a file and the argument from the network: neither reaches printf.
std::wstring FormatWithOneArgument(const std::wstring& pattern, const std::wstring& argument) {
    std::wstring out;
    bool substituted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            if (pattern[i + 1] == L's' && !substituted) {
                out += argument;
                substituted = true;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

void ShowVersionTexts(CPaintManagerUI& pm, const UpdateResults& results) {
    SetText(pm, L"Version", LookupText(L"Version_Number") + AnsiToWide(kProgramVersion));
    const UpdateInfo update = results.Snapshot();
    SetText(pm, L"Version_text",
            update.updateAvailable == 1
                ? FormatWithOneArgument(LookupText(L"Version_FoundNewVersion"),
                                        AnsiToWide(update.newVersionText))
                : LookupText(L"Version_UpToDate"));
    SetText(pm, L"Release_Date", LookupText(L"Version_ReleaseDate") + kReleaseDate);
}

} // namespace

int CMainWnd::ShowPage(unsigned pageId) {
    if (pageId <= Page_Last && pageId != Page_AddFpScan && CurrentPage() == Page_AddFpScan)
        LeaveEnrolment();
    const bool dark = IsDarkMode();
    if (CControlUI* background = m_pm.FindControl(L"backgrund"))
        background->SetBkColor(dark ? palette::kWindowDark : palette::kWindow);
    switch (pageId) {
    case Page_SecurityOn:
        ShowSecurityOnPage();
        return 0;
    case Page_PwdUnlock:
        ShowUnlockPage();
        return 0;
    case Page_AddPwd:
        ShowAddPasswordPage();
        return 0;
    case Page_ModifyPwd:
        ShowChangePasswordPage();
        return 0;
    case Page_DeletePwd:
        ShowRemovePasswordPage();
        return 0;
    default:
        if (pageId > Page_Last)
            return 0; // only the background follows the mode
    }

    ApplyLooks(m_pm, LooksOfPage(pageId), dark);
    if (pageId == Page_Home) {
        shared_->capacityRefreshOn = 1;
        StartCapacityRefresh();
    } else if (pageId == Page_FpList) {
        BuildFingerprintList();
    } else if (pageId == Page_Version) {
        ShowVersionTexts(m_pm, shared_->updateResults);
    }
    SelectTab(m_pm, pageId);
    return 0;
}

unsigned CMainWnd::CurrentPage() const {
    auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"TabMain"));
    return tab ? static_cast<unsigned>(tab->GetCurSel()) : Page_Disconnected;
}

void CMainWnd::ShowSecurityOnPage() {
    // The switches and the fingerprint row stay as the last UpdateSecurityOptions left them.
    ApplyLooks(m_pm, LooksOfPage(Page_SecurityOn), IsDarkMode());
    SelectTab(m_pm, Page_SecurityOn);
}

void CMainWnd::ShowUnlockPage() {
    ApplyLooks(m_pm, LooksOfPage(Page_PwdUnlock), IsDarkMode());
    // A language file without these texts keeps the layout's.
    const std::wstring forgot = LookupText(L"Unlock_Btn_ForgetPwd");
    if (!forgot.empty())
        SetText(m_pm, L"lost_passwd_btn", forgot);
    const std::wstring unlock = LookupText(L"Unlock_Btn_Unlock");
    if (!unlock.empty()) {
        SetText(m_pm, L"login_btn", unlock);
        SetText(m_pm, L"Unlock_Tip1", LookupText(L"Unlock_Title"));
        SetText(m_pm, L"Unlock_Tip2", LookupText(L"Unlock_PwdTitle"));
        if (auto* edit = dynamic_cast<CEditUI*>(m_pm.FindControl(L"login_edit")))
            edit->SetTipValue(LookupText(L"Pwd_Placeholder_Pwd"));
    }
    SelectTab(m_pm, Page_PwdUnlock);
}

void CMainWnd::ShowAddPasswordPage() {
    ApplyLooks(m_pm, LooksOfPage(Page_AddPwd), IsDarkMode());
    SelectTab(m_pm, Page_AddPwd);
}

void CMainWnd::ShowChangePasswordPage() {
    ApplyLooks(m_pm, LooksOfPage(Page_ModifyPwd), IsDarkMode());
    SelectTab(m_pm, Page_ModifyPwd);
}

void CMainWnd::ShowRemovePasswordPage() {
    ApplyLooks(m_pm, LooksOfPage(Page_DeletePwd), IsDarkMode());
    SelectTab(m_pm, Page_DeletePwd);
}

int CMainWnd::ShowMessage(std::wstring_view message, int kind, std::wstring_view title) {
    int result = 0;
    uilib::RunOnUiThread([&] {
        if (IsEnding())
            return; // a window on its way out asks nothing more
        CControlUI* overlay = m_pm.FindControl(L"disabled_window");
        if (overlay)
            overlay->SetVisible(true);
        result = ShowPopDailog(GetHWND(), kind, message, IsDarkMode(), title);
        // The window's end, if the popup's run brought one, waits until this caller has returned.
        if (overlay)
            overlay->SetVisible(false);
    });
    return result;
}
