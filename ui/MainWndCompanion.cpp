// The companion service beside the program: installed and running, or the user is asked.
#include "ui/CMainWnd.h"

#include "device/CompanionService.h"
#include "shell/Language.h"

bool CMainWnd::InstallCompanionFiles() {
    return device::InstallCompanionFiles();
}

void CMainWnd::EnsureCompanionService() {
    device::EnsureCompanionService(
        [this] { return ShowMessage(LookupText(L"OtherAlert_NoServer"), 0, L""); });
}
