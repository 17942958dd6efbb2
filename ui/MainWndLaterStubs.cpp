// Actions of the fingerprint pages, the More menu and the package download that the dispatch
// and the keyboard already call; they do nothing until those pages are built.
#include "ui/CMainWnd.h"

void CMainWnd::StartEnroll() {}
void CMainWnd::CancelEnroll() {}
void CMainWnd::RenameFingerprint(const std::wstring&, const std::wstring&) {}
void CMainWnd::SaveFingerprintName(CControlUI*) {}
void CMainWnd::LeaveFingerprintRename(CControlUI*) {}
void CMainWnd::AskDeleteFingerprint(CControlUI*) {}
void CMainWnd::EnterFingerprintRename(CControlUI*) {}
void CMainWnd::OpenMoreMenu(QPoint) {}
void CMainWnd::OpenWebsite() {}
void CMainWnd::OpenWarrantyRegistration() {}
void CMainWnd::CopySupportAddress(const std::wstring&) {}
bool CMainWnd::ChooseDownloadFolder() {
    return false;
}
void CMainWnd::StartPackageDownload() {}
