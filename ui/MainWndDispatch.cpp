// Control events of the main window to actions: one table from event type and control name to
// what the window does, then the base handling (closebtn, minbtn).
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "ui/PageIds.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/COptionUI.h"
#include "uilib/CTextUI.h"
#include "uilib/DesktopServices.h"

#include <algorithm>
#include <vector>

namespace {

using Action = void (*)(CMainWnd& window, TNotifyUI& msg);

// One dispatch rule. A message matches when its type equals `type` and, if `names` is not empty,
// the sender's name equals one of the entries.
struct NotifyRow {
    const wchar_t* type;
    // A row with an empty list also catches every named sender of its type. Placed above named
    // rows of the same type, it would hide them. Here only the "link" and "textchanged" rows have
    // empty lists, and no other rows share their types.
    std::vector<const wchar_t*> names; // none: any sender
    // Every row's lambda captures nothing, so it converts to this plain function pointer. A lambda
    // with captures would not compile here.
    Action action;
};

// One instance per page id. A page switch fits the Action signature without its own lambda, and
// the message is ignored.
template <unsigned page> void Show(CMainWnd& w, TNotifyUI&) {
    w.ShowPage(page);
}

// Rows are tried top to bottom; the first whose type and name match runs.
const std::vector<NotifyRow>& NotifyTable() {
    // Built once, on the first Notify call, and reused by every later call. The ControlName
    // lookups in the rows run only at that first build.
    static const std::vector<NotifyRow> rows = {
        {L"link", {}, [](CMainWnd& w, TNotifyUI& m) { w.OpenLink(m.sender); }},
        {L"textchanged", {}, [](CMainWnd& w, TNotifyUI&) { w.FilterPasswordEdits(); }},
        {L"itemclick",
         {ControlName(L"DeviceItem")},
         [](CMainWnd& w, TNotifyUI& m) { w.SelectDriveItem(m.sender); }},
        {L"selectchanged",
         {ControlName(L"btn_showpasswd"), ControlName(L"btn_showCheckpasswd"),
          ControlName(L"btn_FP_showpasswd"), ControlName(L"btn_addshowpasswd1"),
          ControlName(L"btn_addshowpasswd2"), ControlName(L"btn_showpasswd_Del"),
          ControlName(L"btn_showpasswd1"), ControlName(L"btn_showpasswd2"),
          ControlName(L"btn_showpasswd3")},
         [](CMainWnd& w, TNotifyUI& m) { w.ShowPasswordOption(m.sender); }},

        {L"click",
         {ControlName(L"Btn_Encrypt"), ControlName(L"btn_Checkcancel"),
          ControlName(L"btn_manageFP_back")},
         [](CMainWnd& w, TNotifyUI&) { w.OpenSecuritySettings(); }},
        {L"click",
         {ControlName(L"btn_AddFpback"), ControlName(L"btn_AddFpPass_done")},
         Show<Page_FpList>},
        {L"click",
         {ControlName(L"btn_cancel_AddFP"), ControlName(L"btn_Fpback")},
         [](CMainWnd& w, TNotifyUI&) { w.CancelEnroll(); }},
        {L"click", {ControlName(L"Websit_btn")}, [](CMainWnd& w, TNotifyUI&) { w.OpenWebsite(); }},
        {L"click",
         {ControlName(L"Register_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.OpenWarrantyRegistration(); }},
        {L"click",
         {ControlName(L"Message_btn_CA"), ControlName(L"Message_btn_US")},
         [](CMainWnd& w, TNotifyUI& m) { w.CopySupportAddress(m.sender->GetName()); }},
        {L"click",
         {ControlName(L"add_confirm_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.ConfirmAddPassword(); }},
        {L"click", {ControlName(L"manageback_btn")}, Show<Page_Home>},
        {L"click",
         {ControlName(L"add_cancel_btn"), ControlName(L"btn_addPwd_back")},
         Show<Page_SecurityOff>},
        {L"click",
         {ControlName(L"Btn_Download")},
         [](CMainWnd& w, TNotifyUI&) {
             // The download starts only if ChooseDownloadFolder returns true. Otherwise the click
             // does nothing more.
             if (w.ChooseDownloadFolder())
                 w.StartPackageDownload();
         }},
        {L"click",
         {ControlName(L"login_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.ConfirmUnlock(0); }},
        {L"click",
         {ControlName(L"FP_login_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.ConfirmUnlock(1); }},
        {L"click",
         {ControlName(L"lost_passwd_btn"), ControlName(L"FP_lost_passwd_btn")},
         Show<Page_ForgetPwd>},
        {L"click",
         {ControlName(L"formatting_btn")},
         [](CMainWnd& w, TNotifyUI&) {
             // The manager can be absent here. Clearing workerRun matters because RefreshByStatus
             // and RestartFingerprintScan skip starting a fingerprint watch while it is nonzero. A
             // later visit to an unlock page can then start a fresh watch.
             if (w.manager)
                 w.manager->workerRun = 0;
             // The page is shown whether or not a manager exists.
             w.ShowPage(Page_FormatWarning);
         }},
        {L"click", {ControlName(L"warning_back_btn")}, Show<Page_ForgetPwd>},
        {L"click",
         {ControlName(L"warning_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.StartEraseAndFormat(); }},
        {L"click",
         {ControlName(L"btn_manage_fp")},
         [](CMainWnd& w, TNotifyUI&) { w.AskPasswordToManageFingerprints(); }},
        {L"click",
         {ControlName(L"btn_manager_changePwd"), ControlName(L"btn_manager_changePwd_n"),
          ControlName(L"modify_btn")},
         Show<Page_ModifyPwd>},
        {L"click",
         {ControlName(L"delete_confirm_btn")},
         [](CMainWnd& w, TNotifyUI& m) {
             // The button is disabled before the removal runs, so further clicks on it cannot
             // start another removal while this one is handled.
             m.sender->SetEnabled(false);
             w.ConfirmRemovePassword();
         }},
        {L"click",
         {ControlName(L"delete_cancel_btn"), ControlName(L"btn_delete_back"),
          ControlName(L"cancel_btn"), ControlName(L"btn_modify_back")},
         Show<Page_SecurityOn>},
        {L"click",
         {ControlName(L"btn_Checkconfirm")},
         [](CMainWnd& w, TNotifyUI&) { w.ConfirmCheckPassword(); }},
        {L"click",
         {ControlName(L"confirm_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.ConfirmChangePassword(); }},
        {L"click",
         {ControlName(L"manageback_Setting_btn"), ControlName(L"back_Setting_btn"),
          ControlName(L"warrantyback_Setting_btn"), ControlName(L"aboutback_Setting_btn"),
          ControlName(L"title_logo"), ControlName(L"back_Main_btn")},
         [](CMainWnd& w, TNotifyUI&) { w.RefreshByStatus(); }},
        {L"click",
         {ControlName(L"aboutbtn")},
         [](CMainWnd& w, TNotifyUI& m) { w.OpenMoreMenu(m.mouse); }},
        {L"click",
         {ControlName(L"safeRemove")},
         [](CMainWnd& w, TNotifyUI&) { w.SafeRemoveDrives(); }},
        {L"click",
         {ControlName(L"Btn_SafePwd_mode_n"), ControlName(L"Btn_manage_setPwd"),
          ControlName(L"Btn_Safe_mode_main"), ControlName(L"Btn_SafePwd_mode"),
          ControlName(L"Btn_Safe_mode")},
         [](CMainWnd& w, TNotifyUI&) { w.ToggleSecurityMode(); }},
        {L"click", {ControlName(L"readmore_btn")}, Show<Page_MoreInfo>},
        {L"click", {ControlName(L"moreInfo_back_btn")}, Show<Page_About>},
        {L"click",
         {ControlName(L"Btn_SafeFP_mode")},
         [](CMainWnd& w, TNotifyUI&) { w.AskPasswordToSwitchFingerprintUnlock(); }},
        {L"click",
         {ControlName(L"btn_AddFP"), ControlName(L"btn_AddFP1"), ControlName(L"Btn_FPFail_cencel"),
          ControlName(L"FPfailback_Setting_btn")},
         Show<Page_AddFpStart>},
        {L"click",
         {ControlName(L"FQAback_Setting_btn"), ControlName(L"btn_FAQ_Cancel")},
         Show<Page_AddFpFailed>},
        {L"click",
         {ControlName(L"btn_startAddFP"), ControlName(L"btn_AddFpPass_more")},
         [](CMainWnd& w, TNotifyUI&) { w.StartEnroll(); }},
        {L"click", {ControlName(L"btn_FpFail_FAQ")}, Show<Page_AddFpFaq>},
        {L"click",
         {ControlName(L"save")},
         [](CMainWnd& w, TNotifyUI& m) { w.SaveFingerprintName(m.sender); }},
        {L"click",
         {ControlName(L"btn_editcencel")},
         [](CMainWnd& w, TNotifyUI& m) { w.LeaveFingerprintRename(m.sender); }},
        {L"click",
         {ControlName(L"delete")},
         [](CMainWnd& w, TNotifyUI& m) { w.AskDeleteFingerprint(m.sender); }},
        {L"click",
         {ControlName(L"modify")},
         [](CMainWnd& w, TNotifyUI& m) { w.EnterFingerprintRename(m.sender); }},
    };
    // A reference to the static table, valid for the rest of the program.
    return rows;
}

// Each show-password option and the edit it unmasks.
struct ShowPasswordRow {
    // Compared with the sender's name in ShowPasswordOption.
    const wchar_t* option;
    // Looked up in the paint manager. A missing control, or one that is not an edit, is skipped.
    const wchar_t* edit;
};
// The "selectchanged" row in NotifyTable lists the same nine option names. A name added to only
// one of the two lists either never reaches ShowPasswordOption or finds no row here.
const ShowPasswordRow kShowPasswordRows[] = {
    {ControlName(L"btn_showpasswd"), ControlName(L"login_edit")},
    {ControlName(L"btn_showCheckpasswd"), ControlName(L"Check_edit")},
    {ControlName(L"btn_FP_showpasswd"), ControlName(L"FP_login_edit")},
    {ControlName(L"btn_addshowpasswd1"), ControlName(L"add_first_edit")},
    {ControlName(L"btn_addshowpasswd2"), ControlName(L"add_sec_edit")},
    {ControlName(L"btn_showpasswd_Del"), ControlName(L"delete_edit")},
    {ControlName(L"btn_showpasswd1"), ControlName(L"modify_Old_edit")},
    {ControlName(L"btn_showpasswd2"), ControlName(L"modify_first_edit")},
    {ControlName(L"btn_showpasswd3"), ControlName(L"modify_sec_edit")},
};

} // namespace

// Messages without a sender skip the table entirely. Otherwise the rows are scanned in order, and
// at most one action runs.
void CMainWnd::Notify(TNotifyUI& msg) {
    if (msg.sender) {
        // The name is read once before the loop, not once per row.
        const std::wstring name = msg.sender->GetName();
        for (const NotifyRow& row : NotifyTable()) {
            if (msg.type != row.type)
                continue;
            // Example: a "click" from "manageback_btn" passes the type test on every click row. It
            // fails the name test until the row listing it, then shows Page_Home.
            if (!row.names.empty() &&
                std::none_of(row.names.begin(), row.names.end(),
                             [&](const wchar_t* candidate) { return name == candidate; }))
                continue;
            // The action may change pages or open dialogs before the scan ends.
            row.action(*this, msg);
            // Because of this break, a later row naming the same sender and type would never run.
            break;
        }
    }
    // Runs for every message, matched or not, so the base window still sees clicks the table has
    // already handled.
    WindowImplBase::Notify(msg);
}

void CMainWnd::SafeRemoveDrives() {
    // The drive list is read again first, so the outcome reflects the drives present now.
    ListDrives();
    // With no drive listed there is nothing to eject and nothing to call.
    const bool removed = driveList.empty() || manager->SafeRemoveAll() != 0;
    ShowMessage(removed ? LookupText(L"OtherAlert_RemoveSafely")
                        : LookupText(L"OtherAlert_FailedRemoveInUse"),
                1, L"");
}

void CMainWnd::SelectDriveItem(CControlUI* item) {
    // The tag is the currentIndex value CreateDeviceItem stored in the item. currentIndex takes it
    // even when it is out of range.
    currentIndex = static_cast<int>(item->GetTag());
    // For an out-of-range index, currentDrive keeps its previous drive, and the refresh below
    // still runs for that drive.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(driveList.size()))
        currentDrive = driveList[currentIndex]->index;
    RefreshByStatus();
}

void CMainWnd::ShowPasswordOption(CControlUI* option) {
    // Only option controls carry a selected state. Any other sender is ignored.
    auto* selectable = dynamic_cast<COptionUI*>(option);
    if (!selectable)
        return;
    const std::wstring name = option->GetName();
    // The loop does not stop at a match. With the nine distinct option names, at most one row
    // matches.
    for (const ShowPasswordRow& row : kShowPasswordRows) {
        if (name != row.option)
            continue;
        // Password mode is the opposite of the selection: a selected option shows the plain text,
        // and clearing it masks the edit again.
        if (auto* edit = dynamic_cast<CEditUI*>(m_pm.FindControl(row.edit)))
            edit->SetPasswordMode(!selectable->IsSelected());
    }
}

void CMainWnd::OpenLink(CControlUI* sender) {
    // Only text controls carry link content, so any other sender is ignored.
    auto* text = dynamic_cast<CTextUI*>(sender);
    if (!text)
        return;
    // Only the first link's content is used. An empty target opens nothing.
    const std::wstring target = text->GetLinkContent(0);
    if (!target.empty())
        uilib::OpenUrl(target);
}
