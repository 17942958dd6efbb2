// The fingerprint pages: the list of enrolled users with their rename and delete, the start and
// cancel of an enrolment and its step picture.
#include "ui/CMainWnd.h"

#include "fingerprint/CustomerSpace.h"
#include "fingerprint/FingerprintText.h"
#include "fingerprint/FingerprintUsers.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/FingerprintPageRules.h"
#include "ui/PageIds.h"
#include "uilib/CDialogBuilder.h"
#include "uilib/CListUI.h"

#include <utility>

namespace {

// The drive's table is read a moment after the change that led to the list.
constexpr uint32_t kListSettleMs = 100;
constexpr size_t kMaxFingerprints = 10;

// The list element that holds `control` (a button or field of a fingerprint item).
CControlUI* ItemOf(CControlUI* control) {
    while (control && !dynamic_cast<CListUI*>(control->GetParent()))
        control = control->GetParent();
    return control;
}

// The controls of one item, all of them or none.
struct ItemControls {
    CControlUI* name = nullptr;
    CControlUI* edit = nullptr;
    CControlUI* save = nullptr;
    CControlUI* buttons = nullptr; // "normal": modify and delete

    static ItemControls Of(CControlUI* item) {
        if (!item)
            return {};
        ItemControls c{item->FindSubControl(L"fp_name"), item->FindSubControl(L"fp_name_edit1"),
                       item->FindSubControl(L"save"), item->FindSubControl(L"normal")};
        return c.name && c.edit && c.save && c.buttons ? c : ItemControls{};
    }
    explicit operator bool() const { return name != nullptr; }
    bool Renaming() const { return edit->IsVisible(); }
    void ShowRename(bool renaming) const {
        name->SetVisible(!renaming);
        buttons->SetVisible(!renaming);
        edit->SetVisible(renaming);
        save->SetVisible(renaming);
    }
};

} // namespace

void CMainWnd::BuildFingerprintList() {
    platform::SleepMs(kListSettleMs);
    auto* list = dynamic_cast<CListUI*>(m_pm.FindControl(L"list_zhiwen"));
    if (!list)
        return;
    list->RemoveAll();
    fpUsers = manager ? manager->ListFingerprints(currentDrive)
                      : std::vector<std::shared_ptr<FingerprintEntry>>{};
    for (const auto& user : fpUsers) {
        CControlUI* item =
            CDialogBuilder::Create(IsDarkMode() ? L"listitem_black.xml" : L"listitem.xml", this);
        if (!item)
            return;
        list->Add(item);
        const std::wstring name = AnsiToWide(user->name);
        if (CControlUI* label = item->FindSubControl(L"fp_name"))
            label->SetText(name);
        for (const wchar_t* button : {L"modify", L"delete"})
            if (CControlUI* control = item->FindSubControl(button))
                control->SetUserData(name);
    }
}

int CMainWnd::FindFingerprintItem(const std::wstring& name) const {
    auto* list = dynamic_cast<CListUI*>(m_pm.FindControl(L"list_zhiwen"));
    if (!list)
        return -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* label = list->GetItemAt(i)->FindSubControl(L"fp_name");
        if (label && label->GetText() == name)
            return i;
    }
    return -1;
}

void CMainWnd::EnterFingerprintRename(CControlUI* button) {
    CControlUI* item = ItemOf(button);
    if (!item)
        return;
    if (auto* list = dynamic_cast<CListUI*>(item->GetParent()))
        list->SelectItem(list->GetItemIndex(item));
    const ItemControls controls = ItemControls::Of(item);
    if (!controls)
        return;
    controls.save->SetText(LookupText(L"Btn_Save"));
    controls.ShowRename(true);
    controls.edit->SetFocus(); // the field keeps what it held
}

void CMainWnd::LeaveFingerprintRename(CControlUI* button) {
    if (const ItemControls controls = ItemControls::Of(ItemOf(button)))
        controls.ShowRename(false);
}

void CMainWnd::SaveFingerprintName(CControlUI* button) {
    if (const ItemControls controls = ItemControls::Of(ItemOf(button)))
        RenameFingerprint(controls.name->GetText(), controls.edit->GetText());
}

void CMainWnd::RenameSelectedFingerprint() {
    auto* list = dynamic_cast<CListUI*>(m_pm.FindControl(L"list_zhiwen"));
    if (!list)
        return;
    // An item stays selected after its rename was cancelled; its hidden field must not become
    // the name on a later Enter.
    const ItemControls controls = ItemControls::Of(list->GetItemAt(list->GetCurSel()));
    if (controls && controls.Renaming())
        RenameFingerprint(controls.name->GetText(), controls.edit->GetText());
}

void CMainWnd::AskDeleteFingerprint(CControlUI* button) {
    const std::wstring name = button->GetUserData();
    if (ShowMessage(LookupText(L"Fp_List_AlertDelete"), 0, L"") == 1)
        DeleteFingerprint(name);
}

void CMainWnd::RenameFingerprint(const std::wstring& shownName, const std::wstring& editedName) {
    const std::string shown = WideToAnsi(shownName);
    for (size_t position = 0; position < fpUsers.size(); ++position) {
        if (shown != fpUsers[position]->name)
            continue;
        // The new name may equal the old one: that counts as taken too.
        if (FindFingerprintItem(editedName) != -1) {
            ShowMessage(LookupText(L"Fp_List_AlertSameName"), 1, L"");
            return;
        }
        const SymbolBuffer symbol = manager->SymbolOf(currentDrive);
        UserContext context;
        customdata area{};
        bool written = false;
        if (loadCustomerSpace(symbol.data(), &context, &area)) {
            // The stored record, so that its reserved byte stays as the drive keeps it.
            if (const FpUserRecord* stored = findUser(&context, fpUsers[position]->id)) {
                FpUserRecord record = *stored;
                WideToUtf16Field(editedName, record.name, kUserNameUnits);
                written = updateUserInCustomerSpace(symbol.data(), &context, &record) == 0;
            }
        }
        if (!written) {
            ShowMessage(LookupText(L"Fp_List_AlertRenameErr"), 1, L"");
            return; // the item stays open for another try
        }
        platform::PostToWindow(GetHWND(), UM_FP_EVENT, kFpUserRenamed,
                               static_cast<platform::LParam>(position));
        return;
    }
}

void CMainWnd::DeleteFingerprint(const std::wstring& name) {
    if (fpUsers.size() == 1 && ShowMessage(LookupText(L"Fp_List_AlertDeleteLast"), 0, L"") != 1)
        return;
    const std::string narrow = WideToAnsi(name);
    for (size_t position = 0; position < fpUsers.size(); ++position) {
        if (narrow != fpUsers[position]->name)
            continue;
        FpUserRecord record{};
        record.id = fpUsers[position]->id;
        const SymbolBuffer symbol = manager->SymbolOf(currentDrive);
        if (deleteUser(symbol.data(), record) != 0) {
            ShowMessage(LookupText(L"Fp_List_AlertDeleteErr"), 0, L"");
            return;
        }
        fpUsers.erase(fpUsers.begin() + static_cast<std::ptrdiff_t>(position));
        platform::PostToWindow(GetHWND(), UM_FP_EVENT, kFpUserDeleted,
                               static_cast<platform::LParam>(position));
        return;
    }
}

void CMainWnd::ReloadAfterDelete() {
    fpUsers = manager->ListFingerprints(currentDrive);
    if (!fpUsers.empty()) {
        BuildFingerprintList();
        return;
    }
    const SymbolBuffer symbol = manager->SymbolOf(currentDrive);
    (void)isFingerOnSensor(symbol.data());
    (void)manager->SetFingerprintFunction(0, currentDrive);
    UpdateSecurityOptions(0);
    ShowPage(Page_SecurityOn);
}

void CMainWnd::StartEnroll() {
    fpUsers = manager->ListFingerprints(currentDrive);
    if (fpUsers.size() >= kMaxFingerprints) {
        ShowMessage(LookupText(L"Fp_List_AlertErrFpCountOverflow"), 1, L"");
        return;
    }
    ShowPage(Page_AddFpScan);
    manager->StartEnroll(currentDrive);
}

void CMainWnd::CancelEnroll() {
    cancelQuestionUp_ = true;
    const int answer = ShowMessage(LookupText(L"Fp_SetUp_CancelAlertContent"), 0,
                                   LookupText(L"Fp_SetUp_CancelAlertTitle"));
    cancelQuestionUp_ = false;
    const bool held = std::exchange(enrolmentHeld_, false);
    if (answer != 1) {
        if (held && CurrentPage() == Page_AddFpScan)
            SaveEnrolledFingerprint();
        else if (held && manager) // the page was left meanwhile: no record will name it
            manager->DiscardEnrollment(currentDrive);
        return;
    }
    // The question said the finger will not be saved: one enrolled meanwhile leaves the engine.
    if (held && manager)
        manager->DiscardEnrollment(currentDrive);
    ShowPage(Page_AddFpStart); // which stops the worker
}

void CMainWnd::LeaveEnrolment() {
    // Whichever way the scan page is left (the cancel question, the title logo, the More menu, a
    // drive change), its worker stops: left running, it would enrol the next finger on the
    // sensor unseen. After the enrolment's own end there is no worker left to stop, and its
    // outcome has set the picture; otherwise the next enrolment starts from the first picture.
    if (manager)
        manager->workerRun = 0;
    if (!enrolmentEnding_)
        ResetEnrollProgress();
}

void CMainWnd::ResetEnrollProgress() {
    const EnrollStepLook look = EnrollStepLookFor(0);
    if (CControlUI* picture = m_pm.FindControl(L"AddFpi_logo"))
        picture->SetBkImage(look.image);
    if (CControlUI* percent = m_pm.FindControl(L"FPfail_process"))
        percent->SetText(look.percent);
}

void CMainWnd::StepEnrollImage(int n) {
    if (!ProcessEnrollStepThrottle().Take())
        return;
    const EnrollStepLook look = EnrollStepLookFor(n - 1);
    if (CControlUI* picture = m_pm.FindControl(L"AddFpi_logo"))
        picture->SetBkImage(look.image);
    if (CControlUI* percent = m_pm.FindControl(L"FPfail_process"))
        percent->SetText(look.percent);
}

void CMainWnd::RestartFingerprintScan() {
    if (CControlUI* picture = m_pm.FindControl(L"FP_Unlock_log"))
        picture->SetBkImage(L"FP_login.png");
    // The watcher that reported keeps running; a second one would only queue behind it.
    if (manager->workerRun)
        return;
    manager->workerRun = 1;
    manager->StartFingerprintWatch(currentDrive);
}
