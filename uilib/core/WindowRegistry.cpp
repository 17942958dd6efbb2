/*
 * Maps serial handles to live windows under a mutex, and delivers messages by queueing closures on
 * the current surface. Each closure looks its serial up again when it runs, so a window removed in
 * between gets nothing. Send runs inline on the UI thread; elsewhere it blocks on a promise that
 * the queued closure answers. The timer table is not locked and is used from the UI thread only.
 * Its earliest due time sets when the surface wakes to call RunTimers, which posts timer messages.
 * InstallMessageSink routes platform post and send calls here, reading a window handle as its
 * serial.
 */
#include "uilib/core/WindowRegistry.h"

#include "platform/Clock.h"
#include "uilib/core/Surface.h"
#include "uilib/core/Window.h"
#include "uilib/core/WindowMessages.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

namespace uilib::core {
namespace {

// Guards windows and nextSerial only; the timer table below is outside it.
std::mutex registryMutex;
std::map<uintptr_t, CWindowWnd*> windows;
// Pre-incremented in Add, so the first serial is 1 and 0 is never handed out.
uintptr_t nextSerial = 0;

struct Timer {
    unsigned elapse;
    uint64_t due;
};
// Keyed by serial and timer id, so the same id on two windows gives two timers; setting an
// existing pair replaces its interval and due time.
std::map<std::pair<uintptr_t, unsigned>, Timer> timers; // UI thread

// Waits are bounded so that a fast test clock is followed closely.
constexpr uint64_t kLongestTimerWait = 50;

// Wakes the surface for the earliest due time, capped at kLongestTimerWait. For example, with now
// 1000 and the earliest due 1200 it waits 50; with a due time already passed it waits 0. With no
// surface or no timers nothing is asked.
void Reschedule() {
    Surface* surface = CurrentSurface();
    if (!surface || timers.empty())
        return;
    const uint64_t now = platform::NowMs();
    uint64_t next = UINT64_MAX;
    for (const auto& [key, t] : timers)
        next = std::min(next, t.due);
    surface->WakeTimersIn(next > now ? std::min(next - now, kLongestTimerWait) : 0);
}

// A sent message's answer; one dropped unhandled (the surface ended) answers 0, so that the
// sender never hangs.
struct Reply {
    std::promise<platform::LParam> promise;
    bool answered = false;
    void Answer(platform::LParam value) {
        if (!answered) {
            answered = true;
            promise.set_value(value);
        }
    }
    // A Reply destroyed unanswered, because its closure was discarded without running, answers 0,
    // so the future in Send still returns.
    ~Reply() { Answer(0); }
};

// The serial is resolved at delivery, not at posting, so a window removed after its message was
// queued yields 0 and no call.
platform::LParam Deliver(uintptr_t serial, uint32_t message, platform::WParam w,
                         platform::LParam l) {
    CWindowWnd* window = WindowRegistry::Find(serial);
    return window ? window->HandleMessage(message, w, l) : 0;
}

class CoreMessageSink : public platform::MessageSink {
public:
    bool Post(platform::WindowHandle w, uint32_t m, platform::WParam wp,
              platform::LParam lp) override {
        return WindowRegistry::Post(reinterpret_cast<uintptr_t>(w), m, wp, lp);
    }
    platform::LParam Send(platform::WindowHandle w, uint32_t m, platform::WParam wp,
                          platform::LParam lp) override {
        return WindowRegistry::Send(reinterpret_cast<uintptr_t>(w), m, wp, lp);
    }
};

} // namespace

uintptr_t WindowRegistry::Add(CWindowWnd* window) {
    std::lock_guard lock(registryMutex);
    windows[++nextSerial] = window;
    return nextSerial;
}

void WindowRegistry::Remove(uintptr_t serial) {
    // Timers go first, so no later RunTimers posts for this serial.
    KillTimers(serial);
    std::lock_guard lock(registryMutex);
    windows.erase(serial);
}

CWindowWnd* WindowRegistry::Find(uintptr_t serial) {
    std::lock_guard lock(registryMutex);
    auto it = windows.find(serial);
    return it == windows.end() ? nullptr : it->second;
}

std::vector<CWindowWnd*> WindowRegistry::All() {
    std::lock_guard lock(registryMutex);
    std::vector<CWindowWnd*> all;
    for (const auto& [serial, window] : windows)
        all.push_back(window);
    return all;
}

bool WindowRegistry::Post(uintptr_t serial, uint32_t message, platform::WParam w,
                          platform::LParam l) {
    Surface* surface = CurrentSurface();
    // Fails at once for an unknown serial or with no surface. A window removed after queueing is
    // still caught by Deliver.
    if (!surface || !Find(serial))
        return false;
    surface->Post([serial, message, w, l] { Deliver(serial, message, w, l); });
    return true;
}

platform::LParam WindowRegistry::Send(uintptr_t serial, uint32_t message, platform::WParam w,
                                      platform::LParam l) {
    Surface* surface = CurrentSurface();
    if (!surface)
        return 0;
    // On the UI thread the message is handled inline. Queueing it and waiting would block the very
    // thread that serves the queue.
    if (surface->IsUiThread())
        return Deliver(serial, message, w, l);
    if (!Find(serial))
        return 0;
    // The Reply is shared between this call and the closure. Dropping this call's copy below
    // leaves the closure as its only owner, so whether the closure runs or is discarded, the
    // promise is answered exactly once.
    auto reply = std::make_shared<Reply>();
    auto answer = reply->promise.get_future();
    surface->Post([serial, message, w, l, reply]() mutable {
        reply->Answer(Deliver(serial, message, w, l));
        reply.reset();
    });
    reply.reset();
    return answer.get();
}

void WindowRegistry::SetTimer(uintptr_t serial, unsigned id, unsigned elapseMs) {
    timers[{serial, id}] = Timer{elapseMs, platform::NowMs() + elapseMs};
    Reschedule();
}

void WindowRegistry::KillTimer(uintptr_t serial, unsigned id) {
    timers.erase({serial, id});
}

void WindowRegistry::KillTimers(uintptr_t serial) {
    std::erase_if(timers, [serial](const auto& t) { return t.first.first == serial; });
}

void WindowRegistry::RunTimers() {
    const uint64_t now = platform::NowMs();
    std::vector<std::pair<uintptr_t, unsigned>> due;
    for (auto& [key, t] : timers)
        if (t.due <= now) {
            due.push_back(key);
            // The next due time counts from now, not from the missed due time, so a late wake
            // fires once instead of catching up. An interval of 0 becomes 1 ms, so the timer never
            // stays due.
            t.due = now + std::max(1u, t.elapse);
        }
    // Due keys are gathered first and posted after the scan. The window gets its timer message
    // later, from the surface queue, with the timer id as wParam.
    for (const auto& [serial, id] : due)
        Post(serial, kTimerMessage, id, 0);
    Reschedule();
}

void WindowRegistry::InstallMessageSink() {
    platform::SetMessageSink(std::make_shared<CoreMessageSink>());
}

} // namespace uilib::core
