/*
 * The handle is resolved again on the UI thread at the moment the work runs, so a window that has
 * ended is found missing and the work is skipped.
 */
#include "ui/WindowThread.h"

#include "ui/CMainWnd.h"
#include "uilib/UiThread.h"

namespace {
CMainWnd* WindowOf(platform::WindowHandle handle) {
    // Gives null for a handle of any other window type as well as for an ended one.
    return dynamic_cast<CMainWnd*>(CWindowWnd::FromHandle(handle));
}
} // namespace

bool RunWithWindow(platform::WindowHandle handle, const std::function<void(CMainWnd&)>& work) {
    bool ran = false;
    // Capturing by reference is sound only because this call waits for the lambda to finish.
    uilib::RunOnUiThread([&] {
        if (CMainWnd* window = WindowOf(handle)) {
            work(*window);
            ran = true;
        }
    });
    return ran;
}

void PostWithWindow(platform::WindowHandle handle, std::function<void(CMainWnd&)> work) {
    uilib::PostToUiThread([handle, work = std::move(work)] {
        if (CMainWnd* window = WindowOf(handle))
            work(*window);
    });
}
