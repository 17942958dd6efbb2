#pragma once
// A surface for window-logic tests: native windows that only record what they were asked, and
// an event loop that runs posted work in order (waiting for other threads' posts). Timers wake
// only when the test calls FireTimers.
#include "uilib/core/Surface.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace uilib::core::testing {

class RecordingNativeWindow : public NativeWindow {
public:
    void Show(bool show) override { visible = show; }
    bool IsVisible() const override { return visible; }
    void Minimize() override { minimized = true; }
    void SetClientSize(Size size) override {
        client.width = size.width, client.height = size.height;
    }
    void MoveClientTo(Point p) override { client.x = p.x, client.y = p.y; }
    Rect ClientScreenRect() const override { return client; }
    void Center() override {}
    void SetTitle(std::wstring_view) override {}
    void SetIcon(const std::string&) override {}
    void SetLook(const WindowLook& l) override { look = l; }
    void SetEnabled(bool e) override { enabled = e; }
    void SetModal(bool m) override { modal = m; }
    void Invalidate(const Rect&) override {}
    void SetCapture(bool) override {}
    void SetCursor(Cursor) override {}
    void Activate() override {}
    void ShowEditField(CEditUI*) override {}
    void SyncEditField() override {}
    void HideEditField() override {}
    bool Grab(const std::string&) override { return false; }

    bool visible = false, enabled = true, modal = false, minimized = false;
    Rect client;
    WindowLook look;
};

class ScriptedSurface : public Surface {
public:
    ScriptedSurface() : uiThread_(std::this_thread::get_id()) {}

    std::unique_ptr<NativeWindow> CreateNativeWindow(CWindowWnd&,
                                                     const NativeWindowOptions&) override {
        return std::make_unique<RecordingNativeWindow>();
    }
    void RunLoop(LoopRun& run) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        while (!run.done && RunOne(true)) {
        }
        --depth;
    }
    void ExitLoop(LoopRun& run) override { run.done = true; }
    void Post(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_all();
    }
    bool IsUiThread() const override { return std::this_thread::get_id() == uiThread_; }
    void WakeTimersIn(uint64_t waitMs) override { timerWait = waitMs; }
    Rect ScreenArea() const override { return {0, 0, 1920, 1080}; }

    // Runs what is queued (and what that queues) until nothing is left.
    void Pump() {
        while (RunOne(false)) {
        }
    }

    int depth = 0, maxDepth = 0;
    uint64_t timerWait = 0;

private:
    // One queued piece of work; waits up to a second for another thread's when `wait`.
    bool RunOne(bool wait) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            if (wait)
                wake_.wait_for(lock, std::chrono::seconds(1), [&] { return !queue_.empty(); });
            if (queue_.empty())
                return false;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
        return true;
    }

    std::thread::id uiThread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

} // namespace uilib::core::testing
