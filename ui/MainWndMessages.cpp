// Worker results, the window's timer and volume arrivals and removals.
#include "ui/CMainWnd.h"

#include "fingerprint/FingerprintUsers.h"
#include "platform/Clock.h"
#include "platform/Volumes.h"
#include "platform/WindowMessages.h"
#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/ControlUtil.h"
#include "ui/PageIds.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CListUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/CProgressUI.h"

namespace {

// A new volume needs this long before it can be listed and read.
constexpr uint32_t kArrivalSettleMs = 1500;
// Failures before this many show the error line; from then on every failure ejects the drives.
constexpr int kFailuresBeforeEject = 10;
// The drive-letter text of an arrival is taken as a Windows buffer of 8 bytes would hold it.
constexpr size_t kArrivalLettersMax = 7;

} // namespace

// Routes each worker and system message to its handler. Only the two fingerprint messages set
// handled, so every other message is left marked unhandled, and the result is 0 in every case.
platform::LParam CMainWnd::HandleCustomMessage(uint32_t message, platform::WParam wParam,
                                               platform::LParam lParam, bool& handled) {
    handled = false;
    switch (message) {
    case UM_DOWNLOAD_PROGRESS:
        // The worker's percentage arrives in wParam. If the layout has no progress control,
        // nothing is shown and the message is dropped.
        if (auto* progress = dynamic_cast<CProgressUI*>(m_pm.FindControl(L"progress_download")))
            progress->SetValue(static_cast<int>(wParam));
        break;
    case UM_ERASE_DONE:
        OnEraseDone();
        break;
    case UM_UNLOCK_DONE:
        OnUnlockDone(static_cast<int>(wParam));
        break;
    case UM_UNLOCK_FAILED:
        OnUnlockFailed(static_cast<int>(wParam));
        break;
    case UM_ERASE_FAILED:
        OnEraseFailed();
        break;
    case UM_FP_EVENT:
        OnFingerprintEvent(wParam, lParam);
        handled = true;
        break;
    case UM_FP_ENROLL_EVENT:
        OnEnrollProgress(wParam, lParam);
        handled = true;
        break;
    case WM_MENUCLICK:
        OnMenuClick();
        break;
    case WM_TIMER:
        OnTimer(static_cast<unsigned>(wParam));
        break;
    case WM_DEVICECHANGE:
        // Any other device-change notification is ignored. Only a new volume and a completed
        // removal change the page.
        if (wParam == DBT_DEVICEARRIVAL)
            OnDeviceArrival();
        else if (wParam == DBT_DEVICEREMOVECOMPLETE)
            OnDeviceRemoval();
        break;
    default:
        break;
    }
    return 0;
}

// Clears the erased drive's fingerprint users and turns its fingerprint function off. It then lets
// the drive list choose the page, and re-enables the two buttons that StartEraseAndFormat disabled
// for the run.
void CMainWnd::OnEraseDone() {
    // The drive that was reset, wherever it came back; the current drive may be another one.
    const SymbolBuffer symbol = manager->ErasedDrive();
    eraseAllUsers(symbol.data());
    // A negative slot means the symbol is no longer in the manager's table, so no fingerprint
    // function is changed.
    if (const int slot = manager->SlotOf(symbol); slot >= 0)
        manager->SetFingerprintFunction(0, slot);
    FollowDriveList();
    SetEnabled(controls.warningBtn, true);
    SetEnabled(controls.closeBtn, true);
}

void CMainWnd::OnEraseFailed() {
    ShowMessage(LookupText(L"Format_Faild"), 1, L"");
    RefreshByStatus();
    SetEnabled(controls.warningBtn, true);
    SetEnabled(controls.closeBtn, true);
}

// Called when an unlock succeeds. Setting pendingWait to 4 makes the removal that follows the
// unlock show the wait page. The settle timer later refreshes the page from the drive's status.
void CMainWnd::OnUnlockDone(int origin) {
    g_unlockFailures = 0;
    pendingWait = 4;
    const bool fromFingerprintPage = origin == 1;
    SetVisible(fromFingerprintPage ? controls.loginFpTip : controls.loginTip, false);
    SetVisible(fromFingerprintPage ? controls.loginFpTip1 : controls.loginTip1, false);
    ShowPage(Page_Wait);
    manager->QuerySecurityStatus(currentDrive);
    SetTimer(kUnlockSettleTimer, kUnlockSettleMs);
    // While this flag is set, the next removal does not follow the drive list. Either a removal or
    // an arrival clears it.
    manager->justUnlocked = 1;
}

void CMainWnd::OnUnlockFailed(int origin) {
    // The drive stays locked and on the bus: no removal is to be waited for.
    pendingWait = -1;
    const bool fromFingerprintPage = origin == 1;
    const std::wstring hintLine =
        LookupText(L"Unlock_Err_Hint") + AnsiToWide(manager->ReadPasswordHint(currentDrive));
    if (fromFingerprintPage) {
        manager->workerRun = 1; // the sensor is watched again
        manager->StartFingerprintWatch(currentDrive);
    }
    if (CControlUI* hint = fromFingerprintPage ? controls.loginFpTip : controls.loginTip) {
        hint->SetText(hintLine);
        hint->SetVisible(true);
    }

    // failuresBefore counts the earlier failures. Failures 1 to 10 see 0 to 9 and show the error
    // line; the 11th and each later failure see 10 or more and eject. A success or a drive arrival
    // resets the count to 0.
    const int failuresBefore = g_unlockFailures++;
    if (failuresBefore < kFailuresBeforeEject) {
        if (CControlUI* error = fromFingerprintPage ? controls.loginFpTip1 : controls.loginTip1) {
            error->SetText(LookupText(L"Pwd_Err_PwdErr"));
            error->SetVisible(true);
        }
    } else {
        ShowMessage(LookupText(L"Unlock_Alert_ToManyCountContent"), 1,
                    LookupText(L"Unlock_Alert_ToManyCountTitle"));
        if (controls.loginEdit)
            controls.loginEdit->SetText(L"");
        pendingWait = -1;
        SetVisible(controls.loginTip, false);
        SetVisible(controls.loginTip1, false);
        // A result of 0 from SafeRemoveAll is taken as a failed removal, and the user is told the
        // drive is in use.
        if (manager->SafeRemoveAll() == 0)
            ShowMessage(LookupText(L"OtherAlert_FailedRemoveInUse"), 1, L"");
    }

    // The failed password is wiped and the page's unlock button disabled until the input filter
    // enables it again. The forgot-password button comes back so the reset path is open.
    if (fromFingerprintPage) {
        if (controls.fpLoginEdit && controls.fpLoginBtn) {
            controls.fpLoginEdit->SetText(L"");
            controls.fpLoginBtn->SetEnabled(false);
            SetEnabled(controls.fpLostPasswdBtn, true);
        }
    } else if (controls.loginEdit && controls.loginBtn) {
        controls.loginEdit->SetText(L"");
        controls.loginBtn->SetEnabled(false);
        SetEnabled(controls.lostPasswdBtn, true);
    }
}

// Only the unlock-settle timer is handled, and it is killed on its first tick so it runs once.
// Pages an unlock may have left stale are rebuilt from the drive's status; the home page only
// updates its capacity.
void CMainWnd::OnTimer(unsigned id) {
    if (id != kUnlockSettleTimer)
        return;
    KillTimer(kUnlockSettleTimer);
    switch (CurrentPage()) {
    case Page_PwdUnlock:
    case Page_FpUnlock:
    case Page_AddPwd:
    case Page_DeletePwd:
    case Page_Wait:
        pendingWait = -1;
        RefreshByStatus();
        break;
    case Page_Home:
        UpdateCapacity();
        break;
    default:
        break;
    }
}

// Called when a new volume appears. It lists the drives, reads each one's space, and sets
// cdromLetter when any listed drive reports as a CD-ROM.
void CMainWnd::OnDeviceArrival() {
    g_unlockFailures = 0;
    shared_->noDeviceFlag = 0;
    pendingWait = -1;
    platform::SleepMs(kArrivalSettleMs); // blocks the window's thread, as the system's would

    ListDrives();
    for (const auto& entry : driveList) {
        // Letter strings longer than 7 characters are cut to 7; shorter ones are kept whole.
        const std::string letters = entry->letters.substr(0, kArrivalLettersMax);
        ReadDiskSpace(letters);
        if (platform::DriveType(letters + ":\\") == platform::kDriveCdrom)
            cdromLetter = 1;
    }
    if (driveList.empty()) {
        if (!manager->formatBusy)
            ShowPage(Page_Disconnected);
        return;
    }
    // One or two listed drives are served; three or more are refused.
    if (driveList.size() >= 3) {
        RefuseMultipleDrives();
        return;
    }
    // While a format is busy the drive list is not followed, so the current page stays.
    if (!manager->formatBusy) {
        FollowDriveList();
        EnsureCompanionService();
    }
    // Reached only with one or two drives. The early returns above leave the flag as it was.
    manager->justUnlocked = 0;
}

// Called when a volume is removed. It stops the fingerprint workers and relists the drives unless
// the list was already empty. A pending wait is shown once and then cleared.
void CMainWnd::OnDeviceRemoval() {
    shared_->noDeviceFlag = 1;
    cdromLetter = 0;
    manager->workerRun = 0; // the fingerprint workers stop

    // Nothing left to work with: a pending operation shows the wait page, else the page for
    // what is there now.
    auto nothingListed = [this] {
        // Any value other than -1 is a wait set by an operation that resets the drive.
        if (pendingWait != -1) {
            ShowPage(Page_Wait);
            pendingWait = -1;
        } else if (!manager->formatBusy) {
            RefreshByStatus();
        }
        if (controls.contactList)
            controls.contactList->RemoveAll();
    };

    if (driveList.empty()) {
        nothingListed();
    } else {
        ListDrives();
        if (driveList.empty()) {
            nothingListed();
        } else if (driveList.size() >= 3) {
            RefuseMultipleDrives();
            return;
        } else {
            // Right after an unlock the drive's leaving is expected, so the list is not followed.
            // The flag is cleared either way.
            if (!manager->formatBusy && !manager->justUnlocked) {
                FollowDriveList();
                EnsureCompanionService();
            }
            manager->justUnlocked = 0;
            if (pendingWait != -1) {
                ShowPage(Page_Wait);
                pendingWait = -1;
            }
        }
    }
    // Re-enables the button ConfirmRemovePassword disabled. The three-drive path returns before
    // this line.
    SetEnabled(controls.deleteConfirmBtn, true);
}

// ShowMessage returns 0 when the window is already ending, so the program quits only after the
// user answers the alert with 1.
void CMainWnd::RefuseMultipleDrives() {
    ShowPage(Page_Disconnected);
    if (ShowMessage(LookupText(L"OtherAlert_NotSupportMultDisk"), 1, L"") == 1)
        uilib::PostQuit(-1);
}
