#pragma once
// The program's one window: 23 pages in the tab layout "TabMain", shown by ShowPage, over the
// one drive manager of the process.
//
// One class, its implementation split by concern:
//   MainWndCore.cpp         construction, virtuals, InitWindow, BindControlsAndScan, watchdog,
//                           OnFinalMessage, keyboard
//   MainWndRouter.cpp       ShowPage, ShowMessage, the page set-ups (looks in PageLooks.cpp)
//   MainWndSettings.cpp     UpdateSecurityOptions
//   MainWndDisplayMode.cpp  LoadDisplayMode, SaveDisplayMode, ApplyDisplayMode, ToggleDisplayMode
//   MainWndHome.cpp         drive list, current drive, RefreshByStatus, capacity
//   MainWndMessages.cpp     HandleCustomMessage: worker messages, timer 5, device changes
//   MainWndCompanion.cpp    InstallCompanionFiles, EnsureCompanionService
//   MainWndDispatch.cpp     Notify: control events to actions
//
// Threads: everything runs on the window's (UI) thread. Workers reach the window only by
// messages to GetHWND(); the watchdog and the capacity refresh task hand their control changes
// to the UI thread and never touch the window object after it has ended (they hold
// `shared_`, not the window).
#include "device/DiskManager.h"
#include "uilib/WindowImplBase.h"
#include "update/UpdateCheck.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CButtonUI;
class CEditUI;
class CLabelUI;
class CListUI;
class CTabLayoutUI;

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
    // thread the UI thread shows it and the caller waits for the answer.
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
    CControlUI* CreateDeviceItem();
    void ReadDiskSpace(const std::string& letter);
    void UpdateCapacity();
    void StartCapacityRefresh();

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

    // --- Companion service ---------------------------------------------------------------------
    bool InstallCompanionFiles();
    void EnsureCompanionService();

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

    unsigned char darkMode = 0;

    std::shared_ptr<SharedState> shared_;

    // The new-version flag of the last update check (-1 undetermined, 0 none, 1 newer).
    int UpdateAvailable() const;
};

// The process-wide drive manager: created for the first window that asks, kept until the
// process ends. Tests release it between windows.
DiskManager* ProcessDiskManager(platform::WindowHandle window);
void ReleaseProcessDiskManagerForTests();
