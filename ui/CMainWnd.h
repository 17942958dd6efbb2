#pragma once
// The program's one window: 23 pages in the tab layout "TabMain", shown by ShowPage, over the
// one drive manager of the process.
//
// One class, its implementation split by concern:
//   MainWndCore.cpp         construction, virtuals, InitWindow, BindControlsAndScan, watchdog,
//                           OnFinalMessage
//   MainWndRouter.cpp       ShowPage, ShowMessage, the page set-ups (looks in PageLooks.cpp)
//   MainWndSettings.cpp     UpdateSecurityOptions
//   MainWndFingerprints.cpp the fingerprint list, rename and delete, enrolment start and cancel
//   MainWndDisplayMode.cpp  LoadDisplayMode, SaveDisplayMode, ApplyDisplayMode, ToggleDisplayMode
//   MainWndHome.cpp         drive list, current drive, RefreshByStatus, capacity
//   MainWndMessages.cpp     HandleCustomMessage: worker messages, timer 5, device changes
//   MainWndFingerprintEvents.cpp  the fingerprint workers' events
//   MainWndMenu.cpp         the More menu and the About and Warranty pages' links
//   MainWndUpdate.cpp       the package download from the version page
//   MainWndCompanion.cpp    InstallCompanionFiles, EnsureCompanionService
//   MainWndPasswords.cpp    the password pages' actions and their workers
//   MainWndSettingsActions.cpp  the settings buttons and the password check's outcome
//   MainWndDispatch.cpp     Notify: control events to actions; safe removal
//   MainWndKeyboard.cpp     MessageHandler and OnChar: Tab and Enter
//
// Threads: everything runs on the window's (UI) thread. Workers reach the window only by
// messages to GetHWND(); the watchdog and the capacity refresh task hand their control changes
// to the UI thread and never touch the window object after it has ended (they hold
// `shared_`, not the window); the password workers hand their control changes to the UI
// thread without waiting, the download worker waits for its end to be handled; both find the
// window by its handle there and skip their changes once it has gone.
#include "device/DiskManager.h"
#include "uilib/CMenuElementUI.h"
#include "uilib/Forward.h"
#include "uilib/WindowImplBase.h"
#include "update/UpdateCheck.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Consecutive failed password unlocks of this process (UI thread only).
extern int g_unlockFailures;

class CMainWnd : public WindowImplBase {
public:
    CMainWnd();
    ~CMainWnd() override;

    // --- The virtuals, in the base class's order -----------------------------------------------
    std::wstring GetWindowClassName() const override { return L"KelmoraFp"; }
    uint32_t GetClassStyle() const override { return 2059; }

protected:
    void OnFinalMessage(platform::WindowHandle handle) override;

public:
    void InitWindow() override;
    std::wstring GetSkinFile() override;
    platform::LParam OnChar(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                            bool& handled) override;
    platform::LParam HandleCustomMessage(uint32_t message, platform::WParam wParam,
                                         platform::LParam lParam, bool& handled) override;
    void Notify(TNotifyUI& msg) override;
    platform::LParam MessageHandler(uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam, bool& handled) override;

    // --- Core ----------------------------------------------------------------------------------
    void BindControlsAndScan();

    // --- Page router ---------------------------------------------------------------------------
    // The one way to change page; ids above 22 change only the background.
    int ShowPage(unsigned pageId);
    // The popup over the dimmed window; 1 for confirm, 0 for cancel. Any thread: from another
    // thread the UI thread shows it and the caller waits for the answer. The window may be
    // asked to end while the popup is up (the auto-exit alert over it, the system): the popup
    // then answers 0, later ones are not shown (0), and the window ends only once the code that
    // asked has returned to the message loop; IsEnding() tells that code to do no more.
    int ShowMessage(std::wstring_view message, int kind, std::wstring_view title);
    // The page set-ups the router runs for pages 2, 5, 20, 21 and 22.
    void ShowSecurityOnPage();
    void ShowUnlockPage();
    void ShowAddPasswordPage();
    void ShowChangePasswordPage();
    void ShowRemovePasswordPage();
    // The page "TabMain" shows now.
    unsigned CurrentPage() const;

    // --- Security settings ---------------------------------------------------------------------
    // Mode 0: no password (fingerprint row hidden, switch off); 1 locked; 2 unlocked.
    void UpdateSecurityOptions(int mode);

    // --- Fingerprints --------------------------------------------------------------------------
    // Re-reads the enrolled users into fpUsers and the list "list_zhiwen".
    void BuildFingerprintList();
    // The index of the first list item showing exactly `name`; -1 when none (or no list).
    int FindFingerprintItem(const std::wstring& name) const;
    // Names in fpUsers are compared in the system code page, as the drive's table lists them.
    void RenameFingerprint(const std::wstring& shownName, const std::wstring& editedName);
    // Asks once more before the last one goes.
    void DeleteFingerprint(const std::wstring& name);
    // After a deletion: the list again, or with no user left the function off and the
    // settings page.
    void ReloadAfterDelete();
    // The list item buttons: "save", "btn_editcencel", "delete", "modify".
    void SaveFingerprintName(CControlUI* button);
    void LeaveFingerprintRename(CControlUI* button);
    void AskDeleteFingerprint(CControlUI* button);
    void EnterFingerprintRename(CControlUI* button);
    // Enter: the selected item, while its rename field is open.
    void RenameSelectedFingerprint();
    // The start buttons: the scan page and the enrolment worker, unless ten are enrolled.
    void StartEnroll();
    // The cancel buttons of the scan page: asks, then stops the worker.
    void CancelEnroll();
    void SaveEnrolledFingerprint();
    // ShowPage, on leaving the scan page: stops the enrolment's worker (and, unless the
    // enrolment itself ended, sets the picture back).
    void LeaveEnrolment();
    void ResetEnrollProgress();
    // Every sixth call (over the whole process) shows step n - 1.
    void StepEnrollImage(int n);
    // After a rejected finger has left: the normal picture, and the sensor watched again.
    void RestartFingerprintScan();

    // --- Display mode --------------------------------------------------------------------------
    void LoadDisplayMode();
    void SaveDisplayMode();
    void ApplyDisplayMode();
    void ToggleDisplayMode();
    bool IsDarkMode() const { return darkMode == 1; }
    // Sets the mode and applies it (the screenshot command and tests).
    void SetDarkMode(bool dark);

    // --- Home page and capacity ----------------------------------------------------------------
    bool CheckDriveCount();
    void RefreshByStatus();
    void RefreshDriveList();
    // RefreshDriveList, then (unless a second drive was refused) RefreshByStatus for the drive
    // it picked: at start-up, on arrivals and removals and after an erase.
    void FollowDriveList();
    CControlUI* CreateDeviceItem();
    void ReadDiskSpace(const std::string& letter);
    void UpdateCapacity();
    // Starts a detached task that runs UpdateCapacity on the window's thread every second until
    // the total size is known or capacityRefreshOn is cleared; it holds `shared_` only.
    void StartCapacityRefresh();
    // Empties driveList and fills it with the manager's listing.
    void ListDrives();
    // Selects the first item of "ContactList" where the layout has one.
    void SelectFirstDevice();

    // --- Worker messages, timer and device changes ---------------------------------------------
    void OnDeviceArrival();
    void OnDeviceRemoval();
    void OnUnlockDone(int origin);
    void OnUnlockFailed(int origin);
    void OnEraseDone();
    void OnEraseFailed();
    void OnTimer(unsigned id);
    // Three or more drives: the disconnected page and the not-supported alert; on its
    // confirmation the program quits with -1.
    void RefuseMultipleDrives();
    // UM_FP_EVENT and UM_FP_ENROLL_EVENT (the fingerprint pages).
    void OnFingerprintEvent(platform::WParam type, platform::LParam detail);
    void OnEnrollProgress(platform::WParam type, platform::LParam detail);

    // --- Companion service ---------------------------------------------------------------------
    bool InstallCompanionFiles();
    void EnsureCompanionService();

    // --- Passwords -----------------------------------------------------------------------------
    // Every text change: the password fields keep at most 16 characters from '!' to '~' and
    // enable their confirm buttons from 4 characters; the hint fields are only limited.
    void FilterPasswordEdits();
    // Page 20: checks the two entries, then a worker sets the password and the hint and resets
    // the chip, so that the drive comes back locked.
    void ConfirmAddPassword();
    // Origin 0: the password unlock page; 1: the fingerprint unlock page.
    void ConfirmUnlock(int origin);
    void ConfirmChangePassword();
    // Page 22: verifies the password, then a worker removes the security information.
    void ConfirmRemovePassword();
    // Page 7: verifies the password, then does what `pendingCheckAction` asked for.
    void ConfirmCheckPassword();
    // The window's part of the erase-and-format reset of a drive whose password was forgotten.
    void StartEraseAndFormat();
    // Verifies a typed password by changing it into itself; true when it is right.
    bool VerifyPassword(const std::wstring& password);

    // --- Security settings actions -------------------------------------------------------------
    // Btn_Encrypt, btn_Checkcancel, btn_manageFP_back: the settings page for the drive's state.
    void OpenSecuritySettings();
    // The security-mode switches: set a password when there is none, else remove it.
    void ToggleSecurityMode();
    // Btn_SafeFP_mode and btn_manage_fp: the password check first.
    void AskPasswordToSwitchFingerprintUnlock();
    void AskPasswordToManageFingerprints();
    // After a right password on page 7.
    void OnPasswordChecked();

    // --- Dispatch ------------------------------------------------------------------------------
    // "safeRemove": ejects every drive and tells how it went.
    void SafeRemoveDrives();
    // "itemclick" on a drive item: it becomes the current drive.
    void SelectDriveItem(CControlUI* item);
    // "selectchanged" of a show-password option: plain text while selected, masked otherwise.
    void ShowPasswordOption(CControlUI* option);
    // "link": opens the sender's first link target.
    void OpenLink(CControlUI* sender);

    // --- Keyboard ------------------------------------------------------------------------------
    // Tab on pages 20 and 21: the next edit of the page's cycle (Tab is always consumed).
    bool MoveFocusToNextEdit(); // false: the focus is in no cycle
    // Enter: each confirm whose edit has the focus and whose button is enabled, then the
    // rename of the selected fingerprint list item.
    void RunEnterActions();

    // --- More menu and the About and Warranty pages --------------------------------------------
    // `point` in the window's client coordinates.
    void OpenMoreMenu(UiPoint point);
    // WM_MENUCLICK, sent by the open menu before it closes.
    void OnMenuClick();
    // The menu opened last while it is still open; null once it has closed.
    CMenuWnd* OpenMenu() const;
    void OpenWebsite();
    void OpenWarrantyRegistration();
    void CopySupportAddress(const std::wstring& buttonName);
    // "Message_US" shows the configured support address.
    void ShowSupportAddress();

    // --- Package download ----------------------------------------------------------------------
    // The platform's folder dialog over the window; false when cancelled.
    bool ChooseDownloadFolder();
    // Hides the button, shows the bar and starts the detached download worker.
    void StartPackageDownload();
    // The worker's end, on the window's thread: button and bar back, the error popup unless the
    // package was verified.
    void FinishPackageDownload(bool verified, bool autoExitPaused);

    // --- State ---------------------------------------------------------------------------------

    // The controls found by name at start-up; null where the layout lacks one.
    struct BoundControls {
        CTabLayoutUI* tabMain = nullptr;
        CButtonUI* closeBtn = nullptr;
        CLabelUI* deviceName = nullptr;
        CLabelUI* totalSize = nullptr;
        CLabelUI* usedSize = nullptr;
        CButtonUI* warningBtn = nullptr;
        CEditUI* loginEdit = nullptr;
        CEditUI* fpLoginEdit = nullptr;
        CButtonUI* deleteConfirmBtn = nullptr;
        CButtonUI* loginBtn = nullptr;
        CButtonUI* fpLoginBtn = nullptr;
        CButtonUI* addConfirmBtn = nullptr;
        CButtonUI* confirmBtn = nullptr;
        CButtonUI* checkConfirmBtn = nullptr;
        CButtonUI* lostPasswdBtn = nullptr;
        CButtonUI* fpLostPasswdBtn = nullptr;
        CButtonUI* aboutBtn = nullptr;
        CControlUI* loginTip = nullptr;
        CControlUI* loginTip1 = nullptr;
        CControlUI* loginFpTip = nullptr;
        CControlUI* loginFpTip1 = nullptr;
        CControlUI* disabledWindow = nullptr;
        CListUI* contactList = nullptr; // the shipped layouts have none
    };

    // What the window shares with the threads that may outlive it (the watchdog, the capacity
    // refresh task): they hold this, never the window.
    struct SharedState {
        platform::WindowHandle window = nullptr;
        std::atomic<int> noDeviceFlag{0}; // 1 while there is no drive to work with
        std::atomic<int> capacityRefreshOn{0};
        std::atomic<bool> windowEnded{false};
        UpdateResults updateResults; // written by the start-up update check
    };

    BoundControls controls;
    DiskManager* manager = nullptr; // the process-wide drive manager; never freed here

    // The drives (Home).
    std::vector<std::unique_ptr<DriveEntry>> driveList;
    int currentIndex = 0;
    int currentDrive = 0;
    int secondDriveRefused = 0;
    int cdromLetter = 0;
    int64_t totalBytes = 0;
    int64_t freeBytes = 0;

    // Flows across pages and messages.
    int pendingWait = -1;       // -1 none; 1 password set, 2 removed, 3 erase started, 4 unlock
    int pendingCheckAction = 0; // 1 switch fingerprint unlock, 2 manage fingerprints
    std::vector<std::shared_ptr<FingerprintEntry>> fpUsers;
    // Set while the enrolment's own outcome changes the page (OnEnrollProgress).
    bool enrolmentEnding_ = false;
    // The cancel question is up; an enrolment that succeeds meanwhile waits for its answer
    // (`enrolmentHeld_`) instead of being saved behind a question that says it will not be.
    bool cancelQuestionUp_ = false;
    bool enrolmentHeld_ = false;

    unsigned char darkMode = 0;

    // The More menu: its handle (the menu deletes itself when it closes) and the marks that
    // every menu of the run starts from.
    platform::WindowHandle menuWnd = nullptr;
    MenuCheckMap menuChecks;

    // The folder chosen for the package (system code page), until the next choice.
    std::string downloadFolder;

    // The window's one timer: after an unlock, the page for the drive's new state.
    static constexpr unsigned kUnlockSettleTimer = 5;
    static constexpr unsigned kUnlockSettleMs = 5000;

    std::shared_ptr<SharedState> shared_;

    // The new-version flag of the last update check (-1 undetermined, 0 none, 1 newer).
    int UpdateAvailable() const;
};

// The process-wide drive manager: created for the first window that asks, kept until the
// process ends. Tests release it between windows.
DiskManager* ProcessDiskManager(platform::WindowHandle window);
void ReleaseProcessDiskManagerForTests();
