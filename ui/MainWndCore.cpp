// The window's life: construction, the layout, the first scan, the auto-exit watchdog and the
// end.
#include "ui/CMainWnd.h"

#include "platform/Clock.h"
#include "shell/Language.h"
#include "shell/StartupMarks.h"
#include "ui/AccessibleControls.h"
#include "ui/PageIds.h"
#include "ui/WindowThread.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CLabelUI.h"
#include "uilib/CListUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/CTabLayoutUI.h"

#include <stdexcept>
#include <thread>

int g_unlockFailures = 0;

namespace {

// One DiskManager for the process, built by the first call to ProcessDiskManager with the window
// handle of that call.
std::unique_ptr<DiskManager> g_diskManager;

// The drive list the shipped layouts do not have; looked for all the same.
constexpr const wchar_t* kContactList = L"ContactList";

constexpr uint32_t kWatchdogTickMs = 1000;
// Seconds without a drive that pass quietly; the next one brings the alert.
constexpr int kQuietSeconds = 31;

// Runs on its own thread for as long as the window lives; holds only the shared state, so that
// the window may end while it sleeps or waits.
void AutoExitWatchdog(std::shared_ptr<CMainWnd::SharedState> shared) {
    // Runs once on this thread before the loop, so the update check never delays the window.
    CheckForUpdate(shared->updateResults);
    int seconds = 0;
    // windowEnded is checked both before and after each sleep, so the thread stops within one tick
    // of the end without using the window.
    while (!shared->windowEnded) {
        platform::SleepMs(kWatchdogTickMs);
        if (shared->windowEnded)
            break;
        // Any tick with a drive present restarts the count. With the flag left at 1, ticks 1 to 31
        // only count, and tick 32, about 32 s in, brings the alert.
        if (shared->noDeviceFlag == 0) {
            seconds = 0;
            continue;
        }
        if (seconds < kQuietSeconds) {
            ++seconds;
            continue;
        }
        // Because `seconds` is not reset, the alert repeats every tick after an answer while the
        // flag stays set and the window lives.
        ++seconds; // not reset after the alert
        // The alert is shown by the window's thread; this one waits for its answer.
        RunWithWindow(shared->window, [](CMainWnd& window) {
            window.ShowMessage(LookupText(L"OtherAlert_AutoExit"), 1, L"");
        });
        // Close is posted whatever the user answered.
        platform::PostToWindow(shared->window, WM_CLOSE, 0, 0);
    }
}

} // namespace

DiskManager* ProcessDiskManager(platform::WindowHandle window) {
    // Later calls ignore `window` and return the existing manager.
    if (!g_diskManager)
        g_diskManager = std::make_unique<DiskManager>(window);
    return g_diskManager.get();
}

void ReleaseProcessDiskManagerForTests() {
    // Lets tests build a fresh manager with another window handle.
    g_diskManager.reset();
}

CMainWnd::CMainWnd() : shared_(std::make_shared<SharedState>()) {}

CMainWnd::~CMainWnd() {
    // Also set here, so the watchdog stops even if OnFinalMessage never ran.
    shared_->windowEnded = true;
}

std::wstring CMainWnd::GetSkinFile() {
    try {
        // The Chinese language file selects the Chinese layout; every other language shares the
        // default one.
        return LanguageFile() == LanguageFileFor(LanguageChinese) ? L"main_device_zh.xml"
                                                                  : L"main_device.xml";
    } catch (...) {
        // Any exception is replaced by one naming this method, and the original is lost.
        throw std::runtime_error("CMainWnd::GetSkinFile");
    }
}

void CMainWnd::InitWindow() {
    StartupMark("controls built");
    try {
        // Stored before BindControlsAndScan starts the watchdog, which needs the handle to show
        // its alert and to post close.
        shared_->window = GetHWND();
        m_pm.SetAccessibleHints(&AccessibleControls::Instance());
        manager = ProcessDiskManager(GetHWND());
        BindControlsAndScan();
    } catch (...) {
        throw std::runtime_error("CMainWnd::Init");
    }
}

void CMainWnd::BindControlsAndScan() {
    // A control that is missing or of another type leaves its member null.
    auto find = [this]<typename T>(T*& control, const wchar_t* name) {
        control = dynamic_cast<T*>(m_pm.FindControl(name));
    };
    find(controls.tabMain, ControlName(L"TabMain"));
    find(controls.closeBtn, ControlName(L"closebtn"));
    find(controls.deviceName, ControlName(L"DeviceName"));
    find(controls.totalSize, ControlName(L"TotalSize"));
    find(controls.usedSize, ControlName(L"UsedSize"));
    find(controls.warningBtn, ControlName(L"warning_btn"));
    find(controls.loginEdit, ControlName(L"login_edit"));
    find(controls.fpLoginEdit, ControlName(L"FP_login_edit"));
    find(controls.deleteConfirmBtn, ControlName(L"delete_confirm_btn"));
    find(controls.loginBtn, ControlName(L"login_btn"));
    find(controls.fpLoginBtn, ControlName(L"FP_login_btn"));
    find(controls.addConfirmBtn, ControlName(L"add_confirm_btn"));
    find(controls.confirmBtn, ControlName(L"confirm_btn"));
    find(controls.checkConfirmBtn, ControlName(L"btn_Checkconfirm"));
    find(controls.lostPasswdBtn, ControlName(L"lost_passwd_btn"));
    find(controls.fpLostPasswdBtn, ControlName(L"FP_lost_passwd_btn"));
    find(controls.aboutBtn, ControlName(L"aboutbtn"));
    find(controls.loginTip, ControlName(L"login_tip"));
    find(controls.loginTip1, ControlName(L"login_tip1"));
    find(controls.loginFpTip, ControlName(L"login_FP_tip"));
    find(controls.loginFpTip1, ControlName(L"login_FP_tip1"));
    find(controls.disabledWindow, ControlName(L"disabled_window"));
    find(controls.contactList, kContactList);
    ShowSupportAddress();

    LoadDisplayMode();

    // The detached thread holds its own copy of shared_, so the shared state outlives the window.
    std::thread(AutoExitWatchdog, shared_).detach();

    ListDrives();
    StartupMark("drive scan");
    // With no drive, the disconnected page is shown and the flag is set, which starts the
    // watchdog's count toward auto-exit.
    if (driveList.empty()) {
        ShowPage(Page_Disconnected);
        shared_->noDeviceFlag = 1;
        return;
    }
    // Three or more drives are refused. The flag is cleared, so the watchdog never auto-exits for
    // this case.
    if (driveList.size() >= 3) {
        RefuseMultipleDrives();
        shared_->noDeviceFlag = 0;
        return;
    }
    shared_->noDeviceFlag = 0;
    FollowDriveList();
    // Runs after FollowDriveList, so it reads currentDrive as that call leaves it.
    fpUsers = manager->ListFingerprints(currentDrive);
    EnsureCompanionService();
    StartupMark("companion check");
}

int CMainWnd::UpdateAvailable() const {
    return shared_->updateResults.Snapshot().updateAvailable;
}

void CMainWnd::OnFinalMessage(platform::WindowHandle) {
    try {
        // The steps run in order: the watchdog is stopped, the display mode saved and the message
        // loop ended. The object is deleted last, after the try block, so a thrown step skips the
        // delete.
        shared_->windowEnded = true;
        SaveDisplayMode();
        uilib::PostQuit(0);
    } catch (...) {
        throw std::runtime_error("CMainWnd::OnFinalMessage");
    }
    delete this;
}
