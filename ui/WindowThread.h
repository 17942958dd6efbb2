#pragma once
// How threads other than the window's reach the main window: by its handle, on the window's
// thread, and only while that window still exists. They hold the handle, never the window, so
// that the window may end while they sleep, wait for the drive or for the network.
#include "platform/Messaging.h"

#include <functional>

class CMainWnd;

// Runs `work` on the window's thread with the window of `handle` and waits for it; false (and
// `work` not run) when that window has ended. Direct when called on the window's thread.
bool RunWithWindow(platform::WindowHandle handle, const std::function<void(CMainWnd&)>& work);

// The same without waiting: queued in the order handed, dropped when the window has ended by
// the time it would run.
void PostWithWindow(platform::WindowHandle handle, std::function<void(CMainWnd&)> work);
