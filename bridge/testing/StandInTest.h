#pragma once
// The base of every test that plays the simulated drives: a fresh state folder, the drives
// controlled in-process through the layer drivesim uses (sim/SimControl), the virtual clock in
// place of the program's clock, a recorder in place of the window for posted and sent messages,
// and bounded waits on conditions instead of fixed sleeps. Layers on top bind the library
// (bridge/tests), add the drive manager (ManagerTest.h) and later the real window.
//
// Drive numbers are drivesim's (1, 2, ...); 0 in the helpers below means the drive attached
// last. The simulated drive keeps real time: a reset, an unlock and a plug take it off the bus
// for KELMORA_SIM_RESET_MS, here 0 (back at the next look) unless a test sets a delay with
// SetReturnDelayMs; wait for its returns with WaitForReturn.
#include "RecordingMessageSink.h"
#include "TestEnvironment.h"
#include "VirtualClock.h"
#include "WaitUntil.h"
#include "platform/Messaging.h"
#include "sim/SimControl.h"
#include "sim/SimState.h"
#include "sim/SimStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace standin_testing {

using Event = std::pair<int, int>; // (wParam, lParam) of a recorded message

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The virtual clock and the message recorder. A layer that brings its own (the window: a
    // clock the test moves, and the window's own message delivery) installs them instead.
    virtual void InstallClockAndSink();

    // --- The simulated drives -------------------------------------------------------------
    // A new drive on the bus (locked when a password is given); returns its number.
    int Attach(const std::string& password = "", const std::string& product = "",
               bool shortTail = true);
    void Detach(int id = 0);
    void Plug(int id = 0);
    void Touch(const std::string& finger, int id = 0);
    void Lift(int id = 0);
    void Fault(int id, const std::string& kind, int count = 1);
    void Fault(const std::string& kind, int count = 1) { Fault(0, kind, count); }
    void SetVolume(int id, const sim::VolumeSettings& settings);
    // Changes the drive's state directly, for what no drive could be told from outside.
    void Change(const std::function<void(sim::Drive&)>& change, int id = 0);
    // A copy of the drive's state now.
    sim::Drive Drive(int id = 0);
    // How long a drive stays off the bus after a reset, an unlock or a plug, from now on.
    void SetReturnDelayMs(int ms);
    // Waits until the drive is back on the bus; false when it did not come back.
    bool WaitForReturn(int id = 0);

    // --- Messages the window would have received ------------------------------------------
    std::vector<testing_env::RecordedMessage> Recorded(uint32_t message);
    std::vector<Event> Events(uint32_t message);
    // Waits until `message` has delivered, at position `from` or later of that message's
    // events, one that `matches`; returns its position (-1 after the time-out).
    int WaitForMatch(uint32_t message, size_t from,
                     const std::function<bool(const Event&)>& matches);
    // ... one whose wParam is one of `types`.
    int WaitForType(uint32_t message, std::vector<int> types, size_t from = 0);
    // ... exactly `event`.
    int WaitForEvent(uint32_t message, Event event, size_t from = 0);
    // Waits for the first of two messages; returns its id (0 when neither came).
    uint32_t WaitForEither(uint32_t a, uint32_t b);

    // Polls `condition` (real time, bounded); true when it held.
    static bool WaitUntil(const std::function<bool()>& condition) {
        return testing_env::WaitUntil(condition);
    }

    std::filesystem::path simDir;
    int simDrive = 0; // the drive attached last
    // Set by InstallClockAndSink; null in a layer that installs its own.
    std::shared_ptr<testing_env::VirtualClock> virtualClock;
    std::shared_ptr<testing_env::RecordingMessageSink> sink;

private:
    int Pick(int id) const { return id ? id : simDrive; }
    std::string simDirBefore_;
};

// Consecutive repeats folded into one: a worker's polls repeat the same event.
std::vector<Event> Folded(const std::vector<Event>& events);

} // namespace standin_testing
