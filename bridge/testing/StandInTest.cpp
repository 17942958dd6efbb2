/*
 * Gives every test its own temporary state folder through KELMORA_SIM_DIR, makes drives return at
 * once, and installs the virtual clock and the message recorder. The drive helpers call the same
 * control layer drivesim uses and fail the test with that layer's error text. Pick maps id 0 to
 * the drive attached last. The message helpers filter the recorder's log by message id and count
 * positions only among that message's events. TearDown clears the sink and clock and restores the
 * variable saved in SetUp.
 */
#include "StandInTest.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "sim/SimStore.h"

#include <algorithm>

namespace standin_testing {

namespace {
// The program's waits run on the virtual clock, where a minute of polling passes in moments, while
// the drive keeps real time: a drive that stays away for real would race with them. By default it
// is back at the next look; a test that wants to see it away sets a delay.
constexpr int kReturnDelayMs = 0;
} // namespace

void StandInTest::SetUp() {
    // An unset variable is saved as "", which the sim layer's EnvText reads as unset when TearDown
    // writes it back.
    simDirBefore_ = platform::GetEnv("KELMORA_SIM_DIR").value_or("");
    simDir = testing_env::MakeTempDir("sim");
    platform::SetEnv("KELMORA_SIM_DIR", platform::PathToUtf8(simDir));
    // TransitionMs reads this variable each time a drive leaves the bus, so the value holds for
    // the whole test in this process.
    SetReturnDelayMs(kReturnDelayMs);
    // Virtual: a layer with its own clock and message delivery installs them here instead, and the
    // two members then stay null.
    InstallClockAndSink();
}

void StandInTest::InstallClockAndSink() {
    virtualClock = std::make_shared<testing_env::VirtualClock>();
    platform::SetClock(virtualClock);
    sink = std::make_shared<testing_env::RecordingMessageSink>();
    platform::SetMessageSink(sink);
}

void StandInTest::TearDown() {
    // Only what InstallClockAndSink set is cleared, so a layer's own clock and sink are left for
    // that layer to remove.
    if (sink)
        platform::SetMessageSink(nullptr);
    if (virtualClock)
        platform::SetClock(nullptr);
    platform::SetEnv("KELMORA_SIM_DIR", simDirBefore_); // later tests see none of these drives
}

int StandInTest::Attach(const std::string& password, const std::string& product, bool shortTail) {
    std::string error;
    int id = sim::Attach(password, product, &error, shortTail);
    EXPECT_NE(id, 0) << error;
    // A failed attach (0) leaves simDrive on the previous drive, so later helpers with id 0 never
    // address drive 0.
    if (id)
        simDrive = id;
    return id;
}

void StandInTest::Detach(int id) {
    std::string error;
    EXPECT_TRUE(sim::Detach(Pick(id), &error)) << error;
}

void StandInTest::Plug(int id) {
    std::string error;
    EXPECT_TRUE(sim::Plug(Pick(id), &error)) << error;
}

void StandInTest::Touch(const std::string& finger, int id) {
    std::string error;
    EXPECT_TRUE(sim::Touch(finger, Pick(id), &error)) << error;
}

void StandInTest::Lift(int id) {
    std::string error;
    EXPECT_TRUE(sim::Lift(Pick(id), &error)) << error;
}

void StandInTest::Fault(int id, const std::string& kind, int count) {
    std::string error;
    EXPECT_TRUE(sim::SetFault(Pick(id), kind, count, &error)) << error;
}

void StandInTest::SetVolume(int id, const sim::VolumeSettings& settings) {
    std::string error;
    EXPECT_TRUE(sim::SetVolume(Pick(id), settings, &error)) << error;
}

void StandInTest::Change(const std::function<void(sim::Drive&)>& change, int id) {
    int drive = Pick(id);
    bool found = false;
    // The transaction saves whenever the drive was found, because the change cannot report that it
    // altered nothing.
    EXPECT_TRUE(sim::Transact([&](sim::State& s) {
        sim::Drive* d = s.Find(drive);
        found = d != nullptr;
        if (d)
            change(*d);
        return found;
    }));
    EXPECT_TRUE(found) << "no drive " << drive;
}

sim::Drive StandInTest::Drive(int id) {
    sim::State s;
    EXPECT_TRUE(sim::Snapshot(s));
    sim::Drive* d = s.Find(Pick(id));
    // An id not in the state gives a default-constructed Drive.
    return d ? *d : sim::Drive{};
}

void StandInTest::SetReturnDelayMs(int ms) {
    // Goes into this process's environment only; the library and the control layer run in-process
    // here and read it.
    platform::SetEnv("KELMORA_SIM_RESET_MS", std::to_string(ms));
}

bool StandInTest::WaitForReturn(int id) {
    // Each poll takes a Snapshot, and Snapshot also applies due returns, so the drive is back once
    // its time has passed even with no other call.
    return WaitUntil([&] { return Drive(id).Answering(); });
}

std::vector<testing_env::RecordedMessage> StandInTest::Recorded(uint32_t message) {
    std::vector<testing_env::RecordedMessage> out;
    for (const auto& m : sink->Messages())
        if (m.message == message)
            out.push_back(m);
    return out;
}

std::vector<Event> StandInTest::Events(uint32_t message) {
    std::vector<Event> out;
    for (const auto& m : Recorded(message))
        out.emplace_back(int(m.wParam), int(m.lParam));
    return out;
}

int StandInTest::WaitForMatch(uint32_t message, size_t from,
                              const std::function<bool(const Event&)>& matches) {
    // Stays -1 unless the predicate matched, which is the result after a time-out.
    int found = -1;
    sink->WaitFor([&](const std::vector<testing_env::RecordedMessage>& all) {
        // n counts only this message's entries, so `from` and the result index Events(message),
        // not the whole log. With a log of A,B,A and from 1, only the second A is tested, and a
        // match returns 1.
        size_t n = 0;
        for (const auto& m : all) {
            if (m.message != message)
                continue;
            if (n >= from && matches(Event(int(m.wParam), int(m.lParam)))) {
                found = int(n);
                return true;
            }
            ++n;
        }
        return false;
    });
    return found;
}

int StandInTest::WaitForType(uint32_t message, std::vector<int> types, size_t from) {
    return WaitForMatch(message, from, [&](const Event& e) {
        return std::find(types.begin(), types.end(), e.first) != types.end();
    });
}

int StandInTest::WaitForEvent(uint32_t message, Event event, size_t from) {
    return WaitForMatch(message, from, [&](const Event& e) { return e == event; });
}

// Returns whichever of the two comes first in the whole log, including messages recorded before
// the wait began.
uint32_t StandInTest::WaitForEither(uint32_t a, uint32_t b) {
    uint32_t got = 0;
    sink->WaitFor([&](const std::vector<testing_env::RecordedMessage>& all) {
        for (const auto& m : all)
            if (m.message == a || m.message == b) {
                got = m.message;
                return true;
            }
        return false;
    });
    return got;
}

// Drops adjacent duplicates only: (1,0),(1,0),(2,0),(1,0) folds to (1,0),(2,0),(1,0).
std::vector<Event> Folded(const std::vector<Event>& events) {
    std::vector<Event> out;
    for (const auto& e : events)
        if (out.empty() || out.back() != e)
            out.push_back(e);
    return out;
}

} // namespace standin_testing
