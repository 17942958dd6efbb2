#pragma once
// The live windows by handle, the delivery of their messages, and the timer table on the
// program's clock. Handles are serial numbers, never reused, so a message for a window that
// has gone is dropped instead of reaching another window. Internal to the library.
#include "platform/Messaging.h"

#include <cstdint>
#include <vector>

namespace uilib::core {

class CWindowWnd;

class WindowRegistry {
public:
    // UI thread.
    static uintptr_t Add(CWindowWnd* window);
    static void Remove(uintptr_t serial);
    static CWindowWnd* Find(uintptr_t serial);
    static std::vector<CWindowWnd*> All();

    // Any thread. Post queues on the surface; Send blocks until handled (direct on the UI
    // thread) and answers 0 when the window is gone or the message was dropped unhandled.
    static bool Post(uintptr_t serial, uint32_t message, platform::WParam w, platform::LParam l);
    static platform::LParam Send(uintptr_t serial, uint32_t message, platform::WParam w,
                                 platform::LParam l);

    // UI thread: window timers.
    static void SetTimer(uintptr_t serial, unsigned id, unsigned elapseMs);
    static void KillTimer(uintptr_t serial, unsigned id);
    static void KillTimers(uintptr_t serial);
    // Posts the timers that are due and asks the surface to wake for the next one.
    static void RunTimers();

    // Installs the process-wide sink that delivers platform::PostToWindow and SendToWindow.
    static void InstallMessageSink();
};

} // namespace uilib::core
