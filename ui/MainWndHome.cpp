// Which drive the window works on, the page for its state, and the home page's capacity.
#include "ui/CMainWnd.h"

bool CMainWnd::CheckDriveCount() {
    return false;
}
void CMainWnd::RefreshByStatus() {}
void CMainWnd::RefreshDriveList() {}
CControlUI* CMainWnd::CreateDeviceItem() {
    return nullptr;
}
void CMainWnd::ReadDiskSpace(const std::string&) {}
void CMainWnd::UpdateCapacity() {}
void CMainWnd::StartCapacityRefresh() {}
