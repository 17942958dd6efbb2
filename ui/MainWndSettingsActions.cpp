// What the buttons of the security settings pages do, and what a right password on the
// password check page leads to.
#include "ui/CMainWnd.h"

#include "ui/PageIds.h"

void CMainWnd::OpenSecuritySettings() {
    shared_->capacityRefreshOn = 0;
    if (!manager)
        return;
    switch (manager->QuerySecurityStatus(currentDrive)) {
    case kSecurityNoPassword:
        ShowPage(Page_SecurityOff);
        break;
    case kSecurityUnlocked:
    case kSecurityLocked:
        UpdateSecurityOptions(1);
        ShowPage(Page_SecurityOn);
        break;
    default: // an unreadable status changes nothing
        break;
    }
}

void CMainWnd::ToggleSecurityMode() {
    if (!manager)
        return;
    switch (manager->QuerySecurityStatus(currentDrive)) {
    case kSecurityNoPassword:
        ShowPage(Page_AddPwd);
        break;
    case kSecurityUnlocked:
    case kSecurityLocked:
        ShowPage(Page_DeletePwd);
        break;
    default:
        break;
    }
}

void CMainWnd::AskPasswordToSwitchFingerprintUnlock() {
    pendingCheckAction = 1;
    if (manager)
        (void)manager->QueryFingerprintFunction(currentDrive);
    ShowPage(Page_CheckPwd);
}

void CMainWnd::AskPasswordToManageFingerprints() {
    pendingCheckAction = 2;
    ShowPage(Page_CheckPwd);
}

void CMainWnd::OnPasswordChecked() {
    if (pendingCheckAction == 2) {
        ShowPage(Page_FpList);
        return;
    }
    if (pendingCheckAction != 1 || !manager)
        return;
    // The drive refuses the switch while locked; the pages follow regardless.
    if (manager->QueryFingerprintFunction(currentDrive) != 0) {
        (void)manager->SetFingerprintFunction(1, currentDrive);
        UpdateSecurityOptions(2);
        ShowPage(fpUsers.empty() ? Page_AddFpStart : Page_FpList);
    } else {
        (void)manager->SetFingerprintFunction(0, currentDrive);
        UpdateSecurityOptions(0);
        ShowPage(Page_SecurityOn);
    }
}
