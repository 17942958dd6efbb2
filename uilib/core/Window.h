#pragma once
// A top-level window: its native window on the surface, its handle (what workers post and send
// messages to from any thread), modal runs, timers on the program's clock, and its end. One
// rule holds its lifetime: a window never ends while a modal run is under way on it or on one
// of its popups; its end waits until the outermost such run has returned, so that the code
// that asked for the run never finds its window gone under it.
#include "platform/Messaging.h"
#include "uilib/core/Geometry.h"
#include "uilib/core/Surface.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uilib::core {

class CPaintManagerUI;
struct WindowInfo;

// Creation styles (the Windows values the program already writes).
constexpr uint32_t kStyleVisible = 0x10000000u;
constexpr uint32_t kStylePopup = 0x80000000u;
constexpr uint32_t kStyleDialog =
    kStylePopup | kStyleVisible | 0x04000000u | 0x02000000u | 0x00C00000u | 0x00080000u;
constexpr uint32_t kExStyleToolWindow = 0x00000080u;
constexpr int kUseDefault = static_cast<int>(0x80000000u);

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    // Null before Create and after the window ended. Handles are never reused.
    platform::WindowHandle GetHWND() const;
    // The window of a handle, on the UI thread; null when it does not exist (any more).
    static CWindowWnd* FromHandle(platform::WindowHandle handle);

    virtual std::wstring GetWindowClassName() const = 0;
    // The class style a Windows surface registers the class with.
    virtual uint32_t GetClassStyle() const { return 0; }

    // Creates the window over `owner` (or none). kStyleVisible shows it; kExStyleToolWindow
    // makes it a tool window of its owner; the client size is the layout's, else cx by cy.
    platform::WindowHandle Create(platform::WindowHandle owner, std::wstring_view title,
                                  uint32_t style, uint32_t exStyle, int x = kUseDefault,
                                  int y = kUseDefault, int cx = kUseDefault, int cy = kUseDefault);
    void ShowWindow(bool show = true);
    // Shows the window over its disabled owner and runs until Close; returns Close's value, or
    // 0 when the window or one of its owners is ending (then nothing is shown). The window may
    // be gone once it returns: the caller must not touch it.
    int ShowModal();
    // Ends the window (queued): its final message follows, a modal run returns `result`.
    // While modal runs of the window or of windows it owns are under way, the end waits until
    // the outermost of them has returned; the owned windows are closed with 0 meanwhile.
    void Close(int result = 1);
    bool IsEnding() const { return endPending_; }
    // Runs `run`, a nested loop of the system's over this window (a folder dialog), as a modal
    // run of the window: the window's end waits until it has returned.
    void RunOwnedLoop(const std::function<void()>& run);

    void CenterWindow();
    void Minimize();
    // The icon's bytes come from the library's resource loader.
    void SetIcon(unsigned resourceId);
    // Moves and sizes the client area (screen coordinates).
    void MoveWindow(int x, int y, int width, int height);
    Point ClientToScreen(Point client) const;

    // Timer `id` delivers kTimerMessage (wParam = id) every `elapseMs` as the program's clock
    // counts them, until killed. Setting an existing id restarts it.
    bool SetTimer(unsigned id, unsigned elapseMs);
    void KillTimer(unsigned id);

    NativeWindow* GetNative() const { return native_.get(); }
    // The manager of the window's controls and the Window file's values (null: none).
    virtual CPaintManagerUI* GetPaintManager() { return nullptr; }
    virtual const WindowInfo* GetWindowInfo() const { return nullptr; }

    // Removes the window without its final message (the library's end).
    void DestroyWithoutFinalMessage();

    // Handles one message on the UI thread (posted, sent, timer, or kCloseMessage).
    virtual platform::LParam HandleMessage(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam);
    // The system asks the window to close (its close box): as Close(0).
    void SystemClose() { Close(0); }

protected:
    // After the window ended; the object may delete itself here.
    virtual void OnFinalMessage(platform::WindowHandle handle);
    // The window's content is built here (WindowImplBase).
    virtual void OnCreate() {}
    // Once the window has its layout's size and look (WindowImplBase: InitWindow).
    virtual void OnInit() {}
    virtual bool IsPopupMenu() const { return false; }

private:
    struct ModalState;
    void Destroy(int result);
    // Ends the modal run on this window, if one is under way, answering `result`.
    void EndModalRun(int result);
    // The end itself: owned windows first, then the native window, then the final message.
    void Finish();
    std::vector<uintptr_t> OwnerChain() const;
    std::vector<uintptr_t> OwnedWindows() const;
    static void Pin(const std::vector<uintptr_t>& chain);
    // The end of a run over `chain`; `endFirstNow`: the first window's pending end completes at
    // once rather than queued.
    static void Unpin(const std::vector<uintptr_t>& chain, bool endFirstNow);

    uintptr_t serial_ = 0;
    platform::WindowHandle owner_ = nullptr;
    std::unique_ptr<NativeWindow> native_;
    std::shared_ptr<ModalState> modal_;
    int pins_ = 0; // modal runs under way on this window or on windows it owns
    bool endPending_ = false;
    int endResult_ = 0;
};

} // namespace uilib::core
