#pragma once
// The Win32 surface of the UI library: the message loop and nested loops, work queued on the
// UI thread as posted messages, the wake-up of the window timers, and the window message sink
// that posts and sends the program's messages to the real windows (PostMessageW and
// SendMessageW), so that they meet the system's own (device broadcasts) in one queue. One per
// process, on the thread that installs it.
#include "uilib/core/Surface.h"

#include "uilib/win32/WinHeaders.h"

#include <deque>
#include <mutex>

namespace uilib::core {
class CWindowWnd;
}

namespace uilib::win32 {

class Win32Surface : public core::Surface {
public:
    // Installs the surface, GDI+ and the window message sink on the calling thread, which
    // becomes the UI thread. Later calls return the same surface.
    static Win32Surface& Install();
    static Win32Surface* Instance();

    std::unique_ptr<core::NativeWindow>
    CreateNativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options) override;
    void RunLoop(core::LoopRun& run) override;
    void ExitLoop(core::LoopRun& run) override;
    void Post(std::function<void()> work) override;
    bool IsUiThread() const override;
    void WakeTimersIn(uint64_t waitMs) override;
    core::Rect ScreenArea() const override;

    // Handles what is queued, then waits up to `ms` for more (tests and the driver).
    void Pump(DWORD ms);
    // Paints what the windows' controls marked dirty since the last pass.
    static void FlushWindows();

    // The native window of a live core window, by its handle (any thread; null when gone).
    static HWND NativeHandle(void* windowHandle);
    // Registered by the native windows while they exist.
    static void AddNative(core::CWindowWnd* window, HWND hwnd);
    static void RemoveNative(core::CWindowWnd* window);

    // Ends the windows that remain (without their final message), drops the skin, the decoded
    // images and unrun work, and clears the quit message.
    static void Term();

private:
    Win32Surface();
    static LRESULT CALLBACK DispatcherProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    void RunOne();
    void Dispatch(MSG& msg);

    HWND dispatcher_ = nullptr; // message-only window on the UI thread
    DWORD uiThread_ = 0;
    std::mutex queueMutex_;
    std::deque<std::function<void()>> queue_;
};

} // namespace uilib::win32
