// The keyboard of the main window: Tab cycles the edits of the add- and change-password pages,
// Enter confirms the page whose edit has the focus; elsewhere Tab moves along the page. Key-down
// messages arrive here before the focused control; Escape does nothing in the main window.
#include "ui/CMainWnd.h"

#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"

#include <vector>

namespace {

const std::vector<const wchar_t*> kTabCycles[] = {
    {ControlName(L"modify_Old_edit"), ControlName(L"modify_first_edit"),
     ControlName(L"modify_sec_edit"), ControlName(L"modify_Tip_edit")},
    {ControlName(L"add_first_edit"), ControlName(L"add_sec_edit"), ControlName(L"add_Tip_edit")},
};

struct EnterRow {
    std::vector<const wchar_t*> edits; // one of them has the focus
    const wchar_t* guard;              // and this is enabled
    void (*action)(CMainWnd& window);
};

const EnterRow kEnterRows[] = {
    {{ControlName(L"add_sec_edit"), ControlName(L"add_Tip_edit")},
     ControlName(L"add_confirm_btn"),
     [](CMainWnd& w) { w.ConfirmAddPassword(); }},
    {{ControlName(L"modify_Old_edit"), ControlName(L"modify_first_edit"),
      ControlName(L"modify_sec_edit"), ControlName(L"modify_Tip_edit")},
     ControlName(L"confirm_btn"),
     [](CMainWnd& w) { w.ConfirmChangePassword(); }},
    {{ControlName(L"login_edit")},
     ControlName(L"login_btn"),
     [](CMainWnd& w) { w.ConfirmUnlock(0); }},
    {{ControlName(L"delete_edit")},
     ControlName(L"delete_confirm_btn"),
     [](CMainWnd& w) { w.ConfirmRemovePassword(); }},
    {{ControlName(L"Check_edit")},
     ControlName(L"btn_Checkconfirm"),
     [](CMainWnd& w) { w.ConfirmCheckPassword(); }},
    {{ControlName(L"FP_login_edit")},
     ControlName(L"FP_login_btn"),
     [](CMainWnd& w) { w.ConfirmUnlock(1); }},
};

bool HasFocus(CControlUI* control) {
    return control && control->IsFocused();
}

bool IsEnabled(CControlUI* control) {
    return control && control->IsEnabled();
}

} // namespace

platform::LParam CMainWnd::MessageHandler(uint32_t message, platform::WParam wParam,
                                          platform::LParam, bool& handled) {
    handled = false; // the base's Escape, which would close the window, is not run
    if (message != WM_KEYDOWN)
        return 1;
    if (wParam == VK_TAB) {
        // Elsewhere Tab is left to the page's focus chain.
        handled = MoveFocusToNextEdit();
    } else if (wParam == VK_RETURN) {
        RunEnterActions();
    }
    return 1;
}

platform::LParam CMainWnd::OnChar(uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, bool& handled) {
    // The confirms disable their buttons as they start, so an Enter seen here after
    // MessageHandler starts no second unlock.
    if (wParam == 13) {
        if (HasFocus(m_pm.FindControl(L"modify_sec_edit")))
            ConfirmChangePassword();
        if (HasFocus(controls.loginEdit) && IsEnabled(controls.loginBtn))
            ConfirmUnlock(0);
        if (HasFocus(controls.fpLoginEdit) && IsEnabled(controls.fpLoginBtn))
            ConfirmUnlock(1);
    }
    return WindowImplBase::OnChar(message, wParam, lParam, handled);
}

bool CMainWnd::MoveFocusToNextEdit() {
    for (const auto& cycle : kTabCycles) {
        for (size_t i = 0; i < cycle.size(); ++i) {
            if (!HasFocus(m_pm.FindControl(cycle[i])))
                continue;
            if (CControlUI* next = m_pm.FindControl(cycle[(i + 1) % cycle.size()])) {
                m_pm.ShowFocusRing(true);
                next->SetFocus();
            }
            return true;
        }
    }
    return false;
}

void CMainWnd::RunEnterActions() {
    for (const EnterRow& row : kEnterRows) {
        if (IsEnding())
            return; // an action's popup ended the window: nothing more is done
        bool focused = false;
        for (const wchar_t* edit : row.edits)
            focused = focused || HasFocus(m_pm.FindControl(edit));
        if (focused && IsEnabled(m_pm.FindControl(row.guard)))
            row.action(*this);
    }
    if (!IsEnding())
        RenameSelectedFingerprint();
}
