/*
 * Connects the core to Windows. A message-only dispatcher window runs work posted from any thread,
 * with one kRunWork message per queued item, and wakes the core's timers through a one-shot
 * WM_TIMER. Install creates the single process-wide instance once, sets the image pixel ratio, and
 * on every call installs the sink that routes the program's messages to real HWNDs through the
 * natives map. FlushWindows runs after each dispatched message and each run item. Term destroys
 * the registered windows and drops work that never ran.
 */
#include "uilib/win32/Win32Surface.h"

#include "platform/Messaging.h"
#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/Window.h"
#include "uilib/core/WindowRegistry.h"
#include "uilib/win32/GdiImages.h"
#include "uilib/win32/GdiPlus.h"
#include "uilib/win32/Win32Window.h"

#include <map>

namespace uilib::win32 {
namespace {

// Set once by Install and never deleted; DispatcherProc and the sink test it for null before use.
Win32Surface* instance = nullptr;
constexpr UINT kRunWork = WM_APP + 1;
constexpr UINT_PTR kTimersTimer = 1;

std::mutex nativeMutex;
// Maps each core window to its HWND; NativeHandle, AddNative and RemoveNative each touch it only
// under nativeMutex.
std::map<core::CWindowWnd*, HWND> natives;

// The program's messages go to the real windows, as the system's own do.
class NativeMessageSink : public platform::MessageSink {
public:
    bool Post(platform::WindowHandle w, uint32_t m, platform::WParam wp,
              platform::LParam lp) override {
        // Null when the handle names no registered window or that window has no native entry, so
        // the post fails.
        HWND hwnd = Win32Surface::NativeHandle(w);
        if (!hwnd)
            return false;
        if (PostMessageW(hwnd, m, wp, lp))
            return true;
        // The system posts no message whose parameter it would carry as a pointer, such as a
        // device broadcast's arrival or removal (which the volume watcher imitates without
        // one): it is queued for the window's thread, which sends it there in turn.
        if (GetLastError() != ERROR_MESSAGE_SYNC_ONLY || !instance)
            return false;
        // Runs later on the UI thread through RunOne; IsWindow covers a window destroyed in the
        // meantime.
        instance->Post([hwnd, m, wp, lp] {
            if (IsWindow(hwnd))
                SendMessageW(hwnd, m, wp, lp);
        });
        return true;
    }
    platform::LParam Send(platform::WindowHandle w, uint32_t m, platform::WParam wp,
                          platform::LParam lp) override {
        HWND hwnd = Win32Surface::NativeHandle(w);
        // A window with no native answers 0, as if it had ignored the message.
        return hwnd ? SendMessageW(hwnd, m, wp, lp) : 0;
    }
};

} // namespace

Win32Surface::Win32Surface() : uiThread_(GetCurrentThreadId()) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DispatcherProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelmoraUiDispatcher";
    RegisterClassExW(&wc);
    // A message-only window, never shown, carrying kRunWork, the timers timer and ExitLoop's
    // wake-up.
    dispatcher_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
}

Win32Surface& Win32Surface::Install() {
    if (!instance) {
        EnsureGdiPlus();
        // Images for the screen's density: "@2x" twins above 96 DPI.
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        // For example, 144 DPI gives a ratio of 1.5, while 96 DPI or less gives 1.0.
        GdiImages::Shared().SetPixelRatio(dpi > 96 ? dpi / 96.0 : 1.0);
        instance = new Win32Surface; // as long as the process
        core::SetSurface(instance);
    }
    // Every call, as on Qt: whoever replaced the sink meanwhile (a test's recorder) hands it back.
    platform::SetMessageSink(std::make_shared<NativeMessageSink>());
    return *instance;
}

Win32Surface* Win32Surface::Instance() {
    return instance;
}

std::unique_ptr<core::NativeWindow>
Win32Surface::CreateNativeWindow(core::CWindowWnd& window,
                                 const core::NativeWindowOptions& options) {
    auto native = std::make_unique<Win32NativeWindow>(window, options);
    // When the HWND could not be created, the caller gets null instead of a native window without
    // a handle.
    if (!native->Handle())
        return nullptr;
    return native;
}

LRESULT CALLBACK Win32Surface::DispatcherProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (!instance)
        return DefWindowProcW(hwnd, message, w, l);
    switch (message) {
    case kRunWork:
        // Each Post queues one item and one message, so each message runs one item; after Term
        // empties the queue, leftover messages find nothing and return.
        instance->RunOne();
        FlushWindows();
        return 0;
    case WM_TIMER:
        if (w == kTimersTimer) {
            // Killing the timer makes it one-shot; WakeTimersIn arms it again for the next due
            // time.
            KillTimer(hwnd, kTimersTimer);
            core::WindowRegistry::RunTimers();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, w, l);
}

void Win32Surface::RunOne() {
    std::function<void()> work;
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty())
            return;
        // The item is taken under the lock but runs outside it, so work that calls Post does not
        // run while the queue is locked.
        work = std::move(queue_.front());
        queue_.pop_front();
    }
    work();
}

void Win32Surface::Dispatch(MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    FlushWindows();
}

void Win32Surface::RunLoop(core::LoopRun& run) {
    MSG msg;
    while (!run.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on failure.
        if (got == 0) {
            // WM_QUIT from elsewhere (a system dialog's loop) belongs to the outermost loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0)
            break;
        Dispatch(msg);
    }
}

void Win32Surface::ExitLoop(core::LoopRun& run) {
    run.done = true;
    PostMessageW(dispatcher_, WM_NULL, 0, 0); // GetMessageW returns, the loop sees `done`
}

void Win32Surface::Post(std::function<void()> work) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    // One message per item: the items keep their order among the windows' own messages.
    PostMessageW(dispatcher_, kRunWork, 0, 0);
}

bool Win32Surface::IsUiThread() const {
    return GetCurrentThreadId() == uiThread_;
}

void Win32Surface::WakeTimersIn(uint64_t waitMs) {
    // For example, a wait of 5,000,000,000 ms is clamped to 0x7FFFFFFF, and a wait of 0 is raised
    // to USER_TIMER_MINIMUM.
    const UINT wait = static_cast<UINT>(std::min<uint64_t>(waitMs, 0x7FFFFFFF));
    SetTimer(dispatcher_, kTimersTimer, std::max<UINT>(wait, USER_TIMER_MINIMUM), nullptr);
}

core::Rect Win32Surface::ScreenArea() const {
    // These values stay only if SystemParametersInfoW leaves the rectangle unchanged.
    RECT area{0, 0, 1920, 1080};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

void Win32Surface::Pump(DWORD ms) {
    // Dispatches everything pending until ms milliseconds have passed, and stops early on WM_QUIT,
    // which it reposts for the outer loop.
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            Dispatch(msg);
        }
        FlushWindows();
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        // Sleeps until any input arrives or the deadline passes, whichever comes first.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

void Win32Surface::FlushWindows() {
    for (core::CWindowWnd* window : core::WindowRegistry::All())
        if (Win32NativeWindow* native = Win32NativeWindow::Of(*window))
            native->Flush();
}

HWND Win32Surface::NativeHandle(void* windowHandle) {
    // The lock is held across the registry lookup as well as the map lookup.
    std::lock_guard lock(nativeMutex);
    core::CWindowWnd* window =
        core::WindowRegistry::Find(reinterpret_cast<uintptr_t>(windowHandle));
    if (!window)
        return nullptr;
    auto it = natives.find(window);
    return it == natives.end() ? nullptr : it->second;
}

void Win32Surface::AddNative(core::CWindowWnd* window, HWND hwnd) {
    std::lock_guard lock(nativeMutex);
    natives[window] = hwnd;
}

void Win32Surface::RemoveNative(core::CWindowWnd* window) {
    std::lock_guard lock(nativeMutex);
    natives.erase(window);
}

void Win32Surface::Term() {
    for (core::CWindowWnd* window : core::WindowRegistry::All())
        window->DestroyWithoutFinalMessage();
    if (instance) {
        // The queue is swapped out under the lock, so items are destroyed without holding it.
        std::deque<std::function<void()>> unrun;
        {
            std::lock_guard lock(instance->queueMutex_);
            unrun.swap(instance->queue_);
        }
        unrun.clear(); // destroyed unrun, outside the lock (a sender's reply answers 0)
    }
    core::Library::Skin().Close();
    GdiImages::Shared().Clear();
    core::Library::ResetQuit();
}

} // namespace uilib::win32
