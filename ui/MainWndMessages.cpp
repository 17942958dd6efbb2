// Worker results, the window's timer and volume arrivals and removals.
#include "ui/CMainWnd.h"

platform::LParam CMainWnd::HandleCustomMessage(uint32_t message, platform::WParam wParam,
                                               platform::LParam lParam, bool& handled) {
    return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}

void CMainWnd::OnDeviceArrival() {}
void CMainWnd::OnDeviceRemoval() {}
void CMainWnd::OnUnlockDone(int) {}
void CMainWnd::OnUnlockFailed(int) {}
void CMainWnd::OnEraseDone() {}
void CMainWnd::OnEraseFailed() {}
void CMainWnd::OnTimer(unsigned) {}
void CMainWnd::RefuseMultipleDrives() {}
