/*
 * Connects the core's surface interface to Qt through one process-wide QtSurface created by
 * Install. Posted work and the timer wake-up both run through a dispatcher object on the UI
 * thread. Nested loops are QEventLoops linked to the core's LoopRun, so ExitLoop can stop the one
 * that is running. The single-shot timer, restarted by WakeTimersIn, runs the registry's window
 * timers when it fires.
 */
#include "uilib/qt/QtSurface.h"

#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/Window.h"
#include "uilib/core/WindowRegistry.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QThread>

namespace uilib::qt {
namespace {
QtSurface* instance = nullptr;
} // namespace

// Single shot, so each wake-up fires once and the next delay has to be set again through
// WakeTimersIn.
QtSurface::QtSurface() {
    timers_.setSingleShot(true);
    QObject::connect(&timers_, &QTimer::timeout, &dispatcher_,
                     [] { core::WindowRegistry::RunTimers(); });
}

QtSurface& QtSurface::Install(int& argc, char** argv) {
    if (!QCoreApplication::instance())
        new QApplication(argc, argv); // lives until the process ends
    if (!instance) {
        instance = new QtSurface; // as long as the application
        core::SetSurface(instance);
    }
    // Every call: whoever replaced the sink meanwhile (a test's recorder) hands it back.
    core::WindowRegistry::InstallMessageSink();
    return *instance;
}

QtSurface* QtSurface::Instance() {
    return instance;
}

std::unique_ptr<core::NativeWindow>
QtSurface::CreateNativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options) {
    return std::make_unique<QtNativeWindow>(window, options);
}

// A run that ExitLoop already ended never starts a loop. run.native points at the loop only during
// exec(), so a later ExitLoop never reaches a finished loop.
void QtSurface::RunLoop(core::LoopRun& run) {
    if (run.done)
        return;
    QEventLoop loop;
    run.native = &loop;
    loop.exec();
    run.native = nullptr;
}

void QtSurface::ExitLoop(core::LoopRun& run) {
    run.done = true;
    if (run.native)
        static_cast<QEventLoop*>(run.native)->exit(0);
}

// Queued, so the work runs later on the dispatcher's thread even when called from that thread.
void QtSurface::Post(std::function<void()> work) {
    QMetaObject::invokeMethod(&dispatcher_, std::move(work), Qt::QueuedConnection);
}

bool QtSurface::IsUiThread() const {
    return QThread::currentThread() == dispatcher_.thread();
}

// Restarting replaces any pending wait. The delay is narrowed to int.
void QtSurface::WakeTimersIn(uint64_t waitMs) {
    timers_.start(static_cast<int>(waitMs));
}

// Without a primary screen, a fixed area is reported instead.
core::Rect QtSurface::ScreenArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1920, 1080};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

// Windows end first, while the skin is still open. The skin is closed and the decoded pictures
// dropped only after that.
void QtSurface::Term() {
    for (core::CWindowWnd* window : core::WindowRegistry::All())
        window->DestroyWithoutFinalMessage();
    core::Library::Skin().Close();
    QtImages::Shared().Clear();
    core::Library::ResetQuit();
}

} // namespace uilib::qt
