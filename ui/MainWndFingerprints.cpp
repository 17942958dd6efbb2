// The fingerprint pages: the list of enrolled users.
#include "ui/CMainWnd.h"

// Filled with the fingerprint pages; the router already calls it on entering the list.
void CMainWnd::BuildFingerprintList() {}
