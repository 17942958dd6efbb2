// The window's life: construction, the layout, the first scan, the auto-exit watchdog, the end,
// and the keyboard.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "ui/PageIds.h"
#include "uilib/CPaintManagerUI.h"

int g_unlockFailures = 0;

namespace {
std::unique_ptr<DiskManager> g_diskManager;
} // namespace

DiskManager* ProcessDiskManager(platform::WindowHandle window) {
    if (!g_diskManager)
        g_diskManager = std::make_unique<DiskManager>(window);
    return g_diskManager.get();
}

void ReleaseProcessDiskManagerForTests() {
    g_diskManager.reset();
}

CMainWnd::CMainWnd() : shared_(std::make_shared<SharedState>()) {}

CMainWnd::~CMainWnd() = default;

std::wstring CMainWnd::GetSkinFile() {
    return LanguageFile() == LanguageFileFor(LanguageChinese) ? L"main_device_zh.xml"
                                                              : L"main_device.xml";
}

void CMainWnd::InitWindow() {
    shared_->window = GetHWND();
    LoadDisplayMode();
    ShowPage(Page_Disconnected);
}

void CMainWnd::BindControlsAndScan() {}

platform::LParam CMainWnd::MessageHandler(uint32_t, platform::WParam, platform::LParam,
                                          bool& handled) {
    handled = false; // Escape does not close the main window
    return 0;
}

platform::LParam CMainWnd::OnChar(uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam, bool& handled) {
    return WindowImplBase::OnChar(message, wParam, lParam, handled);
}

int CMainWnd::UpdateAvailable() const {
    return shared_->updateResults.Snapshot().updateAvailable;
}

void CMainWnd::OnFinalMessage(platform::WindowHandle) {
    shared_->windowEnded = true;
    SaveDisplayMode();
    CPaintManagerUI::PostQuit(0);
    delete this;
}
