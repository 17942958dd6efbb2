// The fingerprint workers' events: the unlock watch and the enrollment's progress. Filled with
// the fingerprint pages.
#include "ui/CMainWnd.h"

void CMainWnd::OnFingerprintEvent(platform::WParam, platform::LParam) {}
void CMainWnd::OnEnrollProgress(platform::WParam, platform::LParam) {}
