// Control events of the main window to actions.
#include "ui/CMainWnd.h"

void CMainWnd::Notify(TNotifyUI& msg) {
    WindowImplBase::Notify(msg);
}
