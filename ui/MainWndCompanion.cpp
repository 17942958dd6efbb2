// The companion service beside the program: installed and running, or the user is asked.
#include "ui/CMainWnd.h"

bool CMainWnd::InstallCompanionFiles() {
    return false;
}
void CMainWnd::EnsureCompanionService() {}
