#pragma once
// What the window logic asks of the toolkit underneath: one native window per window, nested
// event loops, running work on the UI thread, and a wake-up for the timer table. A surface
// (uilib/qt, later uilib/win32) implements it; core tests use a scripted one.
#include "uilib/core/Color.h"
#include "uilib/core/Control.h"
#include "uilib/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace uilib::core {

class CEditUI;
class CWindowWnd;

// How a window looks around its controls, from its Window file.
struct WindowLook {
    int caption = 0;     // the band at the top the window is dragged by
    int roundCorner = 0; // corner radius of the window's region
    bool shadow = false;
    Argb bkColor = 0;
};

// How a window is made.
struct NativeWindowOptions {
    CWindowWnd* owner = nullptr; // the owner's window (null: none)
    std::wstring title;
    std::wstring className;
    bool toolWindow = false; // a tool window of its owner
    bool popupMenu = false;  // closes when the user clicks elsewhere
};

class NativeWindow {
public:
    virtual ~NativeWindow() = default;

    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Minimize() = 0;
    // The client area: its size, and where its top-left corner lies on the screen.
    virtual void SetClientSize(Size size) = 0;
    virtual void MoveClientTo(Point screen) = 0;
    virtual Rect ClientScreenRect() const = 0;
    // Over the owner's window, else on the screen's work area.
    virtual void Center() = 0;
    virtual void SetTitle(std::wstring_view title) = 0;
    // The icon's file bytes (an .ico or a picture).
    virtual void SetIcon(const std::string& bytes) = 0;
    virtual void SetLook(const WindowLook& look) = 0;
    // Input to this window is refused (an owner under a modal run) or accepted again.
    virtual void SetEnabled(bool enabled) = 0;
    // The window blocks input to others while a modal run shows it.
    virtual void SetModal(bool modal) = 0;
    // Part of the client area needs painting (the paint manager's dirty area).
    virtual void Invalidate(const Rect& rect) = 0;
    virtual void SetCapture(bool capture) = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    virtual void Activate() = 0;
    // The native text field over a focused edit: shown (set from its model), resynced after a
    // change from code, hidden when the edit loses the focus.
    virtual void ShowEditField(CEditUI* edit) = 0;
    virtual void SyncEditField() = 0;
    virtual void HideEditField() = 0;
    // The window's picture (client area) written to a PNG file; false when it failed.
    virtual bool Grab(const std::string& pngPath) = 0;
};

// One nested run of the event loop; the surface keeps its own state in `native`.
struct LoopRun {
    bool done = false;
    void* native = nullptr;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual std::unique_ptr<NativeWindow>
    CreateNativeWindow(CWindowWnd& window, const NativeWindowOptions& options) = 0;
    // Runs events until `run.done` (set by ExitLoop). Runs nest.
    virtual void RunLoop(LoopRun& run) = 0;
    virtual void ExitLoop(LoopRun& run) = 0;
    // Queues `work` on the UI thread (any thread may call); queued work runs in order. Work
    // the surface drops unrun (at its end) is destroyed unrun.
    virtual void Post(std::function<void()> work) = 0;
    virtual bool IsUiThread() const = 0;
    // Calls `WindowTimers::Run` once `waitMs` (real milliseconds) have passed; a later call
    // replaces an earlier one.
    virtual void WakeTimersIn(uint64_t waitMs) = 0;
    // The screen's work area.
    virtual Rect ScreenArea() const = 0;
};

// The process's surface (not owned); windows are made on it.
void SetSurface(Surface* surface);
Surface* CurrentSurface();

} // namespace uilib::core
