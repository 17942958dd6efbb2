// The package download of the version page: the folder, the detached worker that checks again,
// downloads and verifies, and the page restored on the window's thread.
#include "ui/CMainWnd.h"

#include "shell/Language.h"
#include "shell/TextFormat.h"
#include "ui/ControlUtil.h"
#include "ui/WindowThread.h"
#include "uilib/CProgressUI.h"
#include "uilib/DesktopServices.h"
#include "update/PackageDownload.h"

#include <thread>

namespace {

// Holds the shared state, never the window: the window may end while the network is slow.
void DownloadWorker(std::shared_ptr<CMainWnd::SharedState> shared, std::string folder) {
    // The auto-exit watch must not close the window in the middle of a download.
    int noDevice = 1;
    const bool autoExitPaused = shared->noDeviceFlag.compare_exchange_strong(noDevice, 0);
    const PackageDownload outcome = DownloadPackage(shared->updateResults, folder, shared->window);
    const bool verified = outcome.result == DownloadResult::Verified;
    RunWithWindow(shared->window, [&](CMainWnd& window) {
        window.FinishPackageDownload(verified, autoExitPaused);
    });
}

} // namespace

bool CMainWnd::ChooseDownloadFolder() {
    downloadFolder.clear();
    if (const auto chosen = uilib::ChooseFolder(this, L""))
        downloadFolder = WideToAnsi(*chosen);
    // The window may have been asked to end while the dialog was open: no download then.
    return !downloadFolder.empty() && !IsEnding();
}

void CMainWnd::StartPackageDownload() {
    SetVisible(m_pm.FindControl(L"Btn_Download"), false);
    if (auto* bar = dynamic_cast<CProgressUI*>(m_pm.FindControl(L"progress_download"))) {
        bar->SetValue(0);
        bar->SetVisible(true);
    }
    std::thread(DownloadWorker, shared_, downloadFolder).detach();
}

void CMainWnd::FinishPackageDownload(bool verified, bool autoExitPaused) {
    // A drive that arrived meanwhile keeps the watch quiet.
    if (autoExitPaused && driveList.empty())
        shared_->noDeviceFlag = 1;
    SetVisible(m_pm.FindControl(L"Btn_Download"), true);
    SetVisible(m_pm.FindControl(L"progress_download"), false);
    // Last: the popup's own loop may end the window.
    if (!verified)
        ShowMessage(LookupText(L"Version_Download_Err"), 0, L"");
}
