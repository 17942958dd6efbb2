// The security settings pages: the switches and the fingerprint row.
#include "ui/CMainWnd.h"

#include "ui/Palette.h"
#include "uilib/CButtonUI.h"

// Mode 0 hides the fingerprint rows and draws the fingerprint switch off; modes 1 and 2 redraw the
// page from the drive's fingerprint state; any other mode changes nothing. The drive's state is
// read before the controls are checked, so it is queried even when the method then returns early.
void CMainWnd::UpdateSecurityOptions(int mode) {
    auto* passwordSwitch = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"Btn_SafePwd_mode"));
    auto* fingerprintSwitch = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"Btn_SafeFP_mode"));
    auto* changePassword = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"btn_manager_changePwd"));
    auto* manageFingerprints = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"btn_manage_fp"));
    // This row is optional: unlike the four buttons it is not required below, and the lambda skips
    // it when the layout lacks it.
    CControlUI* fingerprintRow = m_pm.FindControl(L"Manage_fp");
    // An unreadable state, or no manager at all, counts as not on.
    const bool fingerprintOn = manager && manager->QueryFingerprintFunction(currentDrive) == 0;
    if (!passwordSwitch || !fingerprintSwitch || !changePassword || !manageFingerprints)
        return;

    const bool dark = IsDarkMode();
    const wchar_t* switchOff = dark ? palette::kSwitchOffDark : palette::kSwitchOff;
    auto showFingerprintRow = [&](bool show) {
        if (fingerprintRow)
            fingerprintRow->SetVisible(show);
        manageFingerprints->SetVisible(show);
    };
    // Mode 0 leaves the password switch and both edit button images as they are.
    if (mode == 0) {
        showFingerprintRow(false);
        fingerprintSwitch->SetNormalImage(switchOff);
        return;
    }
    if (mode != 1 && mode != 2)
        return;

    // The page is only shown while a password is set: its switch is always on.
    passwordSwitch->SetNormalImage(palette::kSwitchOn);
    // The light edit images are set first, and only the dark, fingerprint-on branch replaces them.
    // With fingerprint unlock off, they stay light in either mode.
    changePassword->SetNormalImage(palette::kEditImage);
    manageFingerprints->SetNormalImage(palette::kEditImage);
    showFingerprintRow(fingerprintOn);
    if (!fingerprintOn) {
        fingerprintSwitch->SetNormalImage(switchOff);
        return;
    }
    if (dark) {
        fingerprintSwitch->SetNormalImage(palette::kSwitchOnDark);
        for (CButtonUI* edit : {changePassword, manageFingerprints}) {
            edit->SetNormalImage(palette::kEditImageDark);
            edit->SetPushedImage(palette::kEditPushedImageDark);
        }
    } else {
        fingerprintSwitch->SetNormalImage(palette::kSwitchOn);
        manageFingerprints->SetNormalImage(palette::kEditImage);
    }
}
