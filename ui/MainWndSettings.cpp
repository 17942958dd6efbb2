// The security settings pages: the switches and the fingerprint row.
#include "ui/CMainWnd.h"

void CMainWnd::UpdateSecurityOptions(int) {}
