// The fingerprint workers' events: the unlock watch's verdicts, the list changes the window
// posts to itself, and the enrolment's progress up to the stored user.
#include "ui/CMainWnd.h"

#include "platform/WindowMessages.h"
#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/FingerprintPageRules.h"
#include "ui/PageIds.h"

void CMainWnd::OnFingerprintEvent(platform::WParam type, platform::LParam detail) {
    CControlUI* picture = m_pm.FindControl(L"FP_Unlock_log");
    switch (static_cast<int>(type)) {
    case kWatchVerdict:
        if (detail == kWatchAccepted) {
            if (picture)
                picture->SetBkImage(L"FP_login_Pass.png");
            g_unlockFailures = 0;
            pendingWait = 4; // the drive leaves and returns as it unlocks
            SetTimer(kUnlockSettleTimer, kUnlockSettleMs);
        } else if (detail == kWatchRejected && picture) {
            picture->SetBkImage(L"FP_login_Err.png");
        }
        break;
    case kWatchReset:
        RestartFingerprintScan();
        break;
    case kFpUserDeleted:
        ReloadAfterDelete();
        break;
    case kFpUserRenamed:
        BuildFingerprintList();
        break;
    default:
        break;
    }
}

void CMainWnd::SaveEnrolledFingerprint() {
    BuildFingerprintList();
    const std::wstring name = DefaultFingerprintName(
        LookupText(L"OtherAlert_FpDefaultName"),
        [this](const std::wstring& candidate) { return FindFingerprintItem(candidate) != -1; });
    manager->StartAddFingerprint(currentDrive, WideToAnsi(name)); // answers with type 16
}

void CMainWnd::OnEnrollProgress(platform::WParam type, platform::LParam detail) {
    const int value = static_cast<int>(detail);
    if (CurrentPage() != Page_AddFpScan) {
        // The scan page was left, which stopped the enrolment: what it still reports changes
        // nothing here. A finger it enrolled just before the stop is taken out of the engine
        // again, as no record will name it.
        if (type == kEnrollEnded && value == kEnrollSucceeded && manager)
            manager->DiscardEnrollment(currentDrive);
        return;
    }
    // The enrolment's own end leads away from the scan page.
    struct EndingScope {
        bool& flag;
        explicit EndingScope(bool& f) : flag(f) { flag = true; }
        ~EndingScope() { flag = false; }
    } ending(enrolmentEnding_);
    if (type == kEnrollRecordStored) {
        if (value != 0) {
            ShowPage(Page_AddFpFailed);
        } else {
            ResetEnrollProgress();
            ShowPage(Page_AddFpDone);
        }
        return;
    }

    // Except for the end, the value is the worker's step count.
    StepEnrollImage(value + 1);
    CControlUI* tip = m_pm.FindControl(L"AddFpi_TipText");
    auto showTip = [tip](const wchar_t* key) {
        if (tip)
            tip->SetText(LookupText(key));
    };
    switch (static_cast<int>(type)) {
    case kEnrollNoFinger:
        showTip(L"Fp_SetUp_NoteDown");
        break;
    case kEnrollCaptured:
        showTip(L"Fp_SetUp_NoteLift");
        break;
    case kEnrollTooSimilar:
        showTip(L"Fp_SetUp_NoteChangePosition");
        break;
    case kEnrollEnded:
        if (value == kEnrollSucceeded) {
            if (cancelQuestionUp_)
                enrolmentHeld_ = true; // CancelEnroll saves or discards it by the answer
            else
                SaveEnrolledFingerprint();
        } else if (value == kEnrollStopped) {
            ResetEnrollProgress();
            ShowPage(Page_AddFpStart);
        } else if (value == kEnrollTooManyFailures || value == kEnrollTooManyFailures + 1) {
            // Both failure values lead to the page with the hints.
            ResetEnrollProgress();
            ShowPage(Page_AddFpFailed);
        }
        break;
    default:
        break;
    }
}
