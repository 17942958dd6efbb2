// The password pages: the input filter, the confirm actions of pages 5, 7, 18, 20, 21 and 22,
// and the start of the erase-and-format reset for a forgotten password.
#include "ui/CMainWnd.h"

#include "fingerprint/FingerprintUsers.h"
#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/ControlUtil.h"
#include "ui/PageIds.h"
#include "ui/PasswordRules.h"
#include "ui/WindowThread.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"

namespace {

// The password fields, each with the button its length enables (none where no button).
struct PasswordField {
    // Name of the password edit control.
    const wchar_t* edit;
    // Name of the confirm button, or nullptr.
    const wchar_t* button;
};
// Visited in order by FilterPasswordEdits. The fields with a null button never change any button's
// state.
const PasswordField kPasswordFields[] = {
    {ControlName(L"login_edit"), ControlName(L"login_btn")},
    {ControlName(L"FP_login_edit"), ControlName(L"FP_login_btn")},
    {ControlName(L"add_first_edit"), ControlName(L"add_confirm_btn")},
    {ControlName(L"add_sec_edit"), nullptr},
    {ControlName(L"modify_Old_edit"), nullptr},
    {ControlName(L"modify_first_edit"), ControlName(L"confirm_btn")},
    {ControlName(L"modify_sec_edit"), nullptr},
    {ControlName(L"delete_edit"), ControlName(L"delete_confirm_btn")},
    {ControlName(L"Check_edit"), ControlName(L"btn_Checkconfirm")},
};
// These hint edits get only the length cap; their text is not filtered.
const wchar_t* const kHintFields[] = {ControlName(L"add_Tip_edit"),
                                      ControlName(L"modify_Tip_edit")};

} // namespace

// Caps each password edit's length and rewrites its text when FilterPasswordText removed
// characters. It then applies the filter's rule to the field's button. Edits missing from the
// layout are skipped.
void CMainWnd::FilterPasswordEdits() {
    for (const PasswordField& field : kPasswordFields) {
        auto* edit = As<CEditUI>(m_pm.FindControl(field.edit));
        if (!edit)
            continue;
        edit->SetMaxChar(kPasswordMaxChars);
        const FilteredPassword filtered = FilterPasswordText(edit->GetText());
        if (filtered.changed) {
            edit->SetText(filtered.text);
            // For example, a filtered text of "ab12" gives end 4, and SetSel(4, 4) puts the caret
            // after the last character with nothing selected.
            const int end = static_cast<int>(filtered.text.size());
            edit->SetSel(end, end);
        }
        CControlUI* button = field.button ? m_pm.FindControl(field.button) : nullptr;
        if (button && filtered.button != ConfirmButtonRule::Leave)
            button->SetEnabled(filtered.button == ConfirmButtonRule::Enable);
    }
    for (const wchar_t* name : kHintFields)
        if (auto* edit = As<CEditUI>(m_pm.FindControl(name)))
            edit->SetMaxChar(kPasswordMaxChars);
}

// Checks that both entries are filled and equal, focusing the first empty one. It then sets the
// password, writes the hint, marks a wait pending and resets the chip, all on a detached worker.
void CMainWnd::ConfirmAddPassword() {
    auto* first = As<CEditUI>(m_pm.FindControl(L"add_first_edit"));
    auto* second = As<CEditUI>(m_pm.FindControl(L"add_sec_edit"));
    auto* hint = As<CEditUI>(m_pm.FindControl(L"add_Tip_edit"));
    if (!first || !second || !hint || !manager)
        return;
    const std::wstring password = first->GetText();
    if (password.empty()) {
        first->SetFocus();
        return;
    }
    if (second->GetText().empty()) {
        second->SetFocus();
        return;
    }
    if (password != second->GetText()) {
        ShowTip(m_pm.FindControl(L"add_noEqual_tip"), LookupText(L"Pwd_Err_NoSame"));
        second->SetFocus();
        return;
    }
    // Disabled so a repeated Enter starts no second worker while this one runs.
    SetEnabled(controls.addConfirmBtn, false);

    // The drive is named by its symbol: the table may be refilled while the worker runs.
    DiskManager* drives = manager;
    const SymbolBuffer drive = manager->SymbolOf(currentDrive);
    const platform::WindowHandle window = GetHWND();
    // The worker uses only these captured values. It reaches the window only through the posted
    // lambdas, by its handle.
    drives->RunDetached([drives, drive, window, password = WideToAnsi(password),
                         hint = WideToAnsi(hint->GetText())] {
        PostWithWindow(window, [](CMainWnd& w) { w.ShowPage(Page_Wait); });
        if (!drives->SetPassword(password, drive)) {
            // Nothing changed on the drive: say so and leave the wait page.
            PostWithWindow(window, [](CMainWnd& w) {
                w.ShowMessage(LookupText(L"Pwd_Err_SetFailed"), 1, L"");
                w.RefreshByStatus();
            });
            return;
        }
        const bool hintStored = drives->WritePasswordHint(hint, password, drive) != 0;
        // Before the reset, so that the drive's removal finds the wait pending.
        PostWithWindow(window, [hintStored](CMainWnd& w) {
            w.pendingWait = 1;
            if (!hintStored)
                w.ShowMessage(LookupText(L"Pwd_Err_HintFailed"), 1, L"");
        });
        // The reset comes after the pendingWait post, so the removal it causes finds the wait set.
        drives->ResetChip(drive); // the drive leaves the bus and returns locked
        PostWithWindow(window, [](CMainWnd& w) { SetEnabled(w.controls.addConfirmBtn, true); });
    });
}

// origin 1 picks the fingerprint page's controls, and any other value picks the password page's.
// OnUnlockDone and OnUnlockFailed read origin the same way.
void CMainWnd::ConfirmUnlock(int origin) {
    CEditUI* edit = origin == 1 ? controls.fpLoginEdit : controls.loginEdit;
    if (!edit || !manager)
        return;
    const std::wstring password = edit->GetText();
    if (password.empty()) {
        edit->SetFocus();
        return;
    }
    if (origin == 1) {
        SetEnabled(controls.fpLoginBtn, false);
        SetEnabled(controls.fpLostPasswdBtn, false);
        manager->workerRun = 0; // the fingerprint watcher ends
    } else {
        SetEnabled(controls.loginBtn, false);
        SetEnabled(controls.lostPasswdBtn, false);
        pendingWait = 4;
    }
    manager->StartUnlock(GetHWND(), WideToAnsi(password), currentDrive, origin);
}

bool CMainWnd::VerifyPassword(const std::wstring& password) {
    const SymbolBuffer symbol = manager->SymbolOf(currentDrive);
    (void)isFingerOnSensor(symbol.data());
    const std::string narrow = WideToAnsi(password);
    // Changing the password to itself checks it without altering it. A result of 1 is a match; any
    // other value is a mismatch.
    return manager->ChangePassword(narrow, narrow, currentDrive) == 1;
}

// Validates the old password's length, then that the new entries are filled and equal. It changes
// the password on the window thread, then writes the hint keyed by the new password.
void CMainWnd::ConfirmChangePassword() {
    auto* old = As<CEditUI>(m_pm.FindControl(L"modify_Old_edit"));
    auto* first = As<CEditUI>(m_pm.FindControl(L"modify_first_edit"));
    auto* second = As<CEditUI>(m_pm.FindControl(L"modify_sec_edit"));
    auto* hint = As<CEditUI>(m_pm.FindControl(L"modify_Tip_edit"));
    CControlUI* oldError = m_pm.FindControl(L"oldPwdErro_tip");
    if (!old || !first || !second || !hint || !manager)
        return;
    SetVisible(m_pm.FindControl(L"noEqual_tip"), false);
    SetVisible(oldError, false);
    const std::wstring oldPassword = old->GetText();
    const std::wstring newPassword = first->GetText();
    const std::wstring repeated = second->GetText();
    if (!HasPasswordLength(oldPassword)) {
        ShowTip(oldError, LookupText(L"Pwd_Err_Rule"));
        old->SetFocus();
        return;
    }
    if (newPassword.empty()) {
        first->SetFocus();
        return;
    }
    if (repeated.empty()) {
        second->SetFocus();
        return;
    }
    if (newPassword != repeated) {
        ShowTip(m_pm.FindControl(L"noEqual_tip"), LookupText(L"Pwd_Err_NoSame"));
        second->SetFocus();
        return;
    }
    (void)isFingerOnSensor(manager->SymbolOf(currentDrive).data());
    const std::string narrowNew = WideToAnsi(repeated);
    if (manager->ChangePassword(WideToAnsi(oldPassword), narrowNew, currentDrive) != 1) {
        ShowTip(oldError, LookupText(L"Pwd_Err_PwdErr"));
        old->SetFocus();
        // Only the old entry is wiped on a mismatch, so the new password need not be retyped.
        old->SetText(L"");
        return;
    }
    // An empty hint clears the stored one.
    const bool hintStored =
        manager->WritePasswordHint(WideToAnsi(hint->GetText()), narrowNew, currentDrive) != 0;
    first->SetText(L"");
    second->SetText(L"");
    hint->SetText(L"");
    ShowPage(Page_SecurityOn);
    // The password is changed either way; a lost hint is the one thing to tell.
    if (hintStored)
        ShowMessage(LookupText(L"Pwd_Modify_Success"), 1, L"");
    else
        ShowMessage(LookupText(L"Pwd_Err_HintFailed"), 1, L"");
}

// Verifies the password on the window thread first, then erases the security data and resets the
// chip on a detached worker.
void CMainWnd::ConfirmRemovePassword() {
    auto* edit = As<CEditUI>(m_pm.FindControl(L"delete_edit"));
    if (!edit || !manager)
        return;
    const std::wstring password = edit->GetText();
    if (password.empty()) {
        edit->SetFocus();
        return;
    }
    if (!VerifyPassword(password)) {
        // The button stays disabled until four characters are typed again.
        ShowTip(m_pm.FindControl(L"delete_erro_tip"), LookupText(L"Pwd_Err_PwdErr"));
        edit->SetFocus();
        edit->SetText(L"");
        return;
    }
    SetEnabled(controls.deleteConfirmBtn, false);

    DiskManager* drives = manager;
    const SymbolBuffer drive = manager->SymbolOf(currentDrive); // as above
    const platform::WindowHandle window = GetHWND();
    drives->RunDetached([drives, drive, window] {
        PostWithWindow(window, [](CMainWnd& w) { w.ShowPage(Page_Wait); });
        SymbolBuffer symbol = drive;
        // A missing entry point counts as a refusal, the same as a 0 result.
        const int removed = drives->api.AP_EraseSecurityInfoSafeMode
                                ? drives->api.AP_EraseSecurityInfoSafeMode(symbol.data())
                                : 0;
        if (removed == 0) {
            // The drive refused: its password is still set.
            PostWithWindow(window, [](CMainWnd& w) {
                w.ShowMessage(LookupText(L"Pwd_Err_RemoveFailed"), 1, L"");
                w.RefreshByStatus();
            });
            return;
        }
        // Posted before the reset so the removal that follows finds a wait pending.
        // OnDeviceRemoval re-enables the confirm button.
        PostWithWindow(window, [](CMainWnd& w) { w.pendingWait = 2; });
        drives->ResetChip(drive);
    });
}

void CMainWnd::ConfirmCheckPassword() {
    CEditUI* edit = As<CEditUI>(m_pm.FindControl(L"Check_edit"));
    if (!edit || !manager)
        return;
    const std::wstring password = edit->GetText();
    if (password.empty()) {
        edit->SetFocus();
        return;
    }
    if (VerifyPassword(password))
        OnPasswordChecked();
    else
        ShowTip(m_pm.FindControl(L"Check_Errortip"), LookupText(L"Pwd_Err_PwdErr"));
    // The entry is cleared whether or not the password matched.
    edit->SetText(L"");
}

// Disables the warning and close buttons until OnEraseDone or OnEraseFailed re-enables them.
// Setting pendingWait to 3 makes the drive's removal during the reset show the wait page.
void CMainWnd::StartEraseAndFormat() {
    if (!manager)
        return;
    SetEnabled(controls.warningBtn, false);
    SetEnabled(controls.closeBtn, false);
    pendingWait = 3;
    manager->StartEraseAndFormat(GetHWND(), currentDrive);
}
