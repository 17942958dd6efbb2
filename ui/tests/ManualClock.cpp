#include "ManualClock.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace ui_test {

struct ManualClock::Core {
    struct Thread {
        bool asleep = false;
        uint64_t until = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    uint64_t now = 0;
    bool released = false;
    std::map<std::thread::id, Thread> threads;

    void Forget(std::thread::id id) {
        std::lock_guard lock(mutex);
        threads.erase(id);
    }
};

namespace {

// Tells the clock a thread is gone when that thread ends.
struct ThreadExitNotice {
    std::weak_ptr<ManualClock::Core> core;
    ~ThreadExitNotice() {
        if (auto c = core.lock())
            c->Forget(std::this_thread::get_id());
    }
};
thread_local ThreadExitNotice exitNotice;

} // namespace

ManualClock::ManualClock(std::thread::id windowThread)
    : core_(std::make_shared<Core>()), windowThread_(windowThread) {}

ManualClock::~ManualClock() {
    Release();
}

void ManualClock::SleepMs(uint32_t ms) {
    Core& c = *core_;
    std::unique_lock lock(c.mutex);
    if (c.released)
        return;
    if (std::this_thread::get_id() == windowThread_) {
        c.now += ms;
        c.changed.notify_all();
        return;
    }
    exitNotice.core = core_;
    const auto id = std::this_thread::get_id();
    const uint64_t until = c.now + ms;
    c.threads[id] = Core::Thread{true, until};
    c.changed.notify_all();
    c.changed.wait(lock, [&] { return c.released || c.now >= until; });
    c.threads[id].asleep = false;
    c.changed.notify_all();
}

uint64_t ManualClock::NowMs() {
    std::lock_guard lock(core_->mutex);
    return core_->now;
}

void ManualClock::SetNow(uint64_t when) {
    std::lock_guard lock(core_->mutex);
    if (when > core_->now)
        core_->now = when;
    core_->changed.notify_all();
}

std::optional<uint64_t> ManualClock::NextWake() const {
    std::lock_guard lock(core_->mutex);
    std::optional<uint64_t> next;
    for (const auto& [id, t] : core_->threads)
        if (t.asleep && (!next || t.until < *next))
            next = t.until;
    return next;
}

int ManualClock::Running() const {
    std::lock_guard lock(core_->mutex);
    int running = 0;
    for (const auto& [id, t] : core_->threads)
        if (!t.asleep || t.until <= core_->now)
            ++running;
    return running;
}

int ManualClock::Sleeping() const {
    std::lock_guard lock(core_->mutex);
    int asleep = 0;
    for (const auto& [id, t] : core_->threads)
        if (t.asleep && t.until > core_->now)
            ++asleep;
    return asleep;
}

void ManualClock::Release() {
    std::lock_guard lock(core_->mutex);
    core_->released = true;
    core_->changed.notify_all();
}

} // namespace ui_test
