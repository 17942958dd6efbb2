#pragma once
// Waiting in tests for what comes about in real time: other threads, and the simulated drive,
// which keeps real time. Polls a condition, bounded, instead of sleeping a fixed time.
#include <chrono>
#include <functional>
#include <thread>

namespace testing_env {

// Polls `condition` until it holds or `limit` of real time has passed; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testing_env
