/*
 * Keeps one time value under a mutex, and that value moves only when the test calls SetNow or when
 * the window's thread sleeps. Any other thread that sleeps records its wake time in the Core's map
 * and waits on the condition variable until the time reaches that point or Release is called.
 * NextWake, Running and Sleeping read that map, so a test can step time to the next wake and then
 * wait for the woken threads. A pthread key with a destructor removes each thread's entry when the
 * thread ends. The key holds only a weak pointer, so a Core that is already destroyed is left
 * alone.
 */
#include "ManualClock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>

namespace ui_test {

// Held through a shared_ptr so that a thread's end-of-thread destructor can reach it through a
// weak_ptr, even after the clock itself is gone.
struct ManualClock::Core {
    struct Thread {
        // An entry stays in the map after its sleep ends, with asleep set back to false, until the
        // thread sleeps again or ends.
        bool asleep = false;
        uint64_t until = 0;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    uint64_t now = 0;
    // Once set, nothing shown here clears it, so every later SleepMs returns at once.
    bool released = false;
    std::map<std::thread::id, Thread> threads;

    void Forget(std::thread::id id) {
        std::lock_guard lock(mutex);
        threads.erase(id);
    }
};

namespace {

// Tells the clock a thread is gone when that thread ends: a key's destructor, not a thread_local
// object's, since MinGW's runtime frees thread_local storage before it runs the destructors of
// the objects in it, which corrupts the heap when a worker ends.
void ForgetEndedThread(void* value) {
    // The key's value is the heap weak_ptr that NoticeEndOf stored. lock() gives null once the
    // Core is destroyed, and then only the holder is freed.
    auto* core = static_cast<std::weak_ptr<ManualClock::Core>*>(value);
    if (auto c = core->lock())
        c->Forget(std::this_thread::get_id());
    delete core;
}

pthread_key_t ThreadEndKey() {
    // A function-local static, so the key is created once, on first use, whichever thread gets
    // there first.
    static const pthread_key_t key = [] {
        pthread_key_t created{};
        pthread_key_create(&created, ForgetEndedThread);
        return created;
    }();
    return key;
}

// The calling thread tells `core` when it ends.
void NoticeEndOf(const std::shared_ptr<ManualClock::Core>& core) {
    // A thread that already holds a slot has it pointed at this Core. Each thread therefore
    // reports its end to the last clock it slept on.
    auto* held =
        static_cast<std::weak_ptr<ManualClock::Core>*>(pthread_getspecific(ThreadEndKey()));
    if (held)
        *held = core;
    else
        pthread_setspecific(ThreadEndKey(), new std::weak_ptr<ManualClock::Core>(core));
}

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
        // Here time advances by the sleep itself and no entry is recorded. For example, with now
        // at 1000, SleepMs(500) leaves now at 1500 and wakes any sleeper due by then.
        c.now += ms;
        c.changed.notify_all();
        return;
    }
    NoticeEndOf(core_);
    const auto id = std::this_thread::get_id();
    const uint64_t until = c.now + ms;
    c.threads[id] = Core::Thread{true, until};
    c.changed.notify_all();
    // Returns when the test has moved time to `until` or past it, or when Release has been called.
    c.changed.wait(lock, [&] { return c.released || c.now >= until; });
    // Left in the map as not asleep, so Running counts the thread until its next sleep.
    c.threads[id].asleep = false;
    c.changed.notify_all();
}

uint64_t ManualClock::NowMs() {
    std::lock_guard lock(core_->mutex);
    return core_->now;
}

void ManualClock::SetNow(uint64_t when) {
    std::lock_guard lock(core_->mutex);
    // An earlier value is ignored, but sleepers are still notified.
    if (when > core_->now)
        core_->now = when;
    core_->changed.notify_all();
}

std::optional<uint64_t> ManualClock::NextWake() const {
    std::lock_guard lock(core_->mutex);
    std::optional<uint64_t> next;
    // An entry still flagged asleep but already due (until <= now) can make the result a time that
    // has already passed.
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
