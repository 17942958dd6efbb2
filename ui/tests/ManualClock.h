#pragma once
// Time that moves only when the test moves it, for tests whose window thread is the test's own.
//
// A sleep on any other thread waits until the test has moved time past its end. A sleep on the
// window's thread moves time itself (the window thread must never wait for the test, which is
// that same thread). The clock knows each thread that ever slept on it until the thread ends,
// so a test can move time in steps and let every woken thread run to its next sleep.
#include "platform/Clock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace ui_test {

class ManualClock : public platform::Clock {
public:
    explicit ManualClock(std::thread::id windowThread = std::this_thread::get_id());
    ~ManualClock() override;

    void SleepMs(uint32_t ms) override;
    uint64_t NowMs() override;

    // Moves time forward to `when` (never back) and wakes the sleeps that end by then.
    void SetNow(uint64_t when);
    // The earliest end of a sleep in progress; none while no thread sleeps.
    std::optional<uint64_t> NextWake() const;
    // Threads known to the clock that are not in a sleep ending in the future: woken and not yet
    // asleep again (nor ended).
    int Running() const;
    // Threads asleep now.
    int Sleeping() const;
    // Every sleep in progress and every later one returns at once: workers run out at the end of
    // a test.
    void Release();

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::thread::id windowThread_;
};

} // namespace ui_test
