// device_bench [starts]: how long the window's thread waits in StartUnlock while a fingerprint
// watcher runs, on a locked drive of the simulated bridge (state in a fresh temporary folder).
// Prints the spread of the waits, first without any fingerprint worker as the reference, then
// with the watcher holding the worker lock. A start that the watcher holds up for more than two
// seconds is released by stopping the watcher (as the window would on leaving the page) and
// counted, so that the run ends even where starts wait for the watcher.
#include "device/DiskManager.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "sim/SimControl.h"
#include "sim/SimStore.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

platform::WindowHandle const kWindow = reinterpret_cast<platform::WindowHandle>(0xBE7C);
constexpr uint64_t kHoldUpLimitMs = 2000;

// Counts the unlock workers' answers, so that each start follows the end of the one before.
class AnswerCounter : public platform::MessageSink {
public:
    bool Post(platform::WindowHandle, uint32_t message, platform::WParam,
              platform::LParam) override {
        if (message == UM_UNLOCK_DONE || message == UM_UNLOCK_FAILED)
            ++answers;
        return true;
    }
    platform::LParam Send(platform::WindowHandle, uint32_t, platform::WParam,
                          platform::LParam) override {
        return 0;
    }
    std::atomic<int> answers{0};
};

// Polls (through the clock) until `done` holds or `limitMs` passed.
template <typename Done> bool PollUntil(Done done, uint64_t limitMs) {
    const uint64_t until = platform::NowMs() + limitMs;
    while (!done()) {
        if (platform::NowMs() > until)
            return false;
        platform::SleepMs(1);
    }
    return true;
}

bool WatcherHoldsTheLock(DiskManager& dm) {
    if (!dm.workerMutex.try_lock())
        return true;
    dm.workerMutex.unlock();
    return false;
}

bool StartWatcher(DiskManager& dm, int drive) {
    dm.workerRun = 1;
    dm.StartFingerprintWatch(drive);
    return PollUntil([&] { return WatcherHoldsTheLock(dm); }, 5000);
}

double Ms(uint64_t micros) {
    return static_cast<double>(micros) / 1000.0;
}

void Report(const char* what, std::vector<uint64_t> waits, int heldUp) {
    if (waits.empty())
        return;
    std::sort(waits.begin(), waits.end());
    auto at = [&](double q) { return waits[size_t(q * double(waits.size() - 1))]; };
    std::printf("  %-34s median %8.3f ms   p99 %8.3f ms   longest %9.3f ms   held up %d\n", what,
                Ms(at(0.5)), Ms(at(0.99)), Ms(waits.back()), heldUp);
}

} // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 200;
    if (starts <= 0 || starts > 100000) {
        std::fprintf(stderr, "usage: device_bench [starts, 1..100000]\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kelmora-device-bench-" + std::to_string(platform::NowMs()));
    platform::SetEnv("KELMORA_SIM_DIR", platform::PathToUtf8(dir));
    platform::SetEnv("KELMORA_SIM_RESET_MS", "20");

    std::string error;
    const int simDrive = sim::Attach("the-right-one", "", &error);
    if (simDrive == 0 || !sim::Transact([&](sim::State& s) {
            sim::Drive* d = s.Find(simDrive);
            if (d) {
                d->templates[1] = "thumb";
                d->fingerprintFunction = true;
            }
            return d != nullptr;
        })) {
        std::fprintf(stderr, "cannot prepare the simulated drive: %s\n", error.c_str());
        return 1;
    }

    auto sink = std::make_shared<AnswerCounter>();
    platform::SetMessageSink(sink);
    int result = 0;
    {
        DiskManager dm(kWindow);
        std::vector<std::unique_ptr<DriveEntry>> list;
        if (!dm.IsBound() || dm.ListDrives(list) != 1 || list.size() != 1) {
            std::fprintf(stderr, "the stand-in library is not beside the benchmark\n");
            return 1;
        }
        const int drive = list.front()->index;

        // One guard for the whole run: it stops the watcher when a start has waited too long.
        std::atomic<uint64_t> callStartedMs{0}; // 0: no start in progress
        std::atomic<bool> released{false};
        std::atomic<bool> finished{false};
        std::thread guard([&] {
            while (!finished) {
                const uint64_t started = callStartedMs;
                if (started && platform::NowMs() - started > kHoldUpLimitMs && dm.workerRun) {
                    released = true;
                    dm.workerRun = 0;
                }
                platform::SleepMs(10);
            }
        });

        // Starts `starts` unlocks one after the other; false when one got no answer.
        auto run = [&](bool watching, std::vector<uint64_t>& waits, int& heldUp) {
            if (watching && !StartWatcher(dm, drive)) {
                std::fprintf(stderr, "the watcher did not start\n");
                return false;
            }
            for (int i = 0; i < starts; ++i) {
                const int before = sink->answers;
                callStartedMs = platform::NowMs();
                const uint64_t start = platform::NowUs();
                dm.StartUnlock(kWindow, "a-wrong-one", drive, 1);
                waits.push_back(platform::NowUs() - start);
                callStartedMs = 0;
                if (!PollUntil([&] { return sink->answers > before; }, 10000)) {
                    std::fprintf(stderr, "no answer to unlock %d\n", i + 1);
                    return false;
                }
                if (released.exchange(false)) {
                    ++heldUp;
                    if (!PollUntil([&] { return !WatcherHoldsTheLock(dm); }, 5000) ||
                        !StartWatcher(dm, drive)) {
                        std::fprintf(stderr, "the watcher did not restart\n");
                        return false;
                    }
                }
            }
            return true;
        };

        std::printf("StartUnlock on the window's thread, %d starts each\n", starts);
        std::vector<uint64_t> alone, watched;
        int heldUpAlone = 0, heldUpWatched = 0;
        if (run(false, alone, heldUpAlone))
            Report("no fingerprint worker", alone, heldUpAlone);
        else
            result = 1;
        if (result == 0 && run(true, watched, heldUpWatched))
            Report("a watcher holds the worker lock", watched, heldUpWatched);
        else
            result = 1;
        dm.workerRun = 0;
        finished = true;
        guard.join();
    }
    platform::SetMessageSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}
