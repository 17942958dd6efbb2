#pragma once
// A clock for tests on which time passes only when someone sleeps: a sleep returns at once (long
// ones after a real millisecond, so that polling loops do not spin), and the clock reads the sum
// of all sleeps of all threads. A worker's 200 ms polls and 32 s waits run in moments, and a
// test can tell how much of the program's time has passed.
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace testing_env {

class VirtualClock : public platform::Clock {
public:
    void SleepMs(uint32_t ms) override {
        now_ += ms;
        if (ms >= 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            std::this_thread::yield();
    }
    uint64_t NowMs() override { return now_; }

private:
    std::atomic<uint64_t> now_{0};
};

} // namespace testing_env
