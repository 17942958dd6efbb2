#pragma once
// The Qt 6 surface of the UI library: the application object, nested loops, work queued on the
// UI thread, and the wake-up of the window timers. One per process.
#include "uilib/core/Surface.h"

#include <QObject>
#include <QTimer>

namespace uilib::qt {

class QtSurface : public core::Surface {
public:
    // Creates the application object unless one exists (argc/argv must outlive it) and the
    // surface; installs the window message sink (again on later calls).
    static QtSurface& Install(int& argc, char** argv);
    static QtSurface* Instance();

    std::unique_ptr<core::NativeWindow>
    CreateNativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options) override;
    void RunLoop(core::LoopRun& run) override;
    void ExitLoop(core::LoopRun& run) override;
    void Post(std::function<void()> work) override;
    bool IsUiThread() const override;
    void WakeTimersIn(uint64_t waitMs) override;
    core::Rect ScreenArea() const override;

    // Ends the windows that remain (without their final message), drops the skin and the
    // decoded images, and clears the quit message.
    static void Term();

private:
    QtSurface();

    QObject dispatcher_; // lives on the UI thread: queued work runs through it
    QTimer timers_;
};

} // namespace uilib::qt
