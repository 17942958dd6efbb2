#include "SimulatedDrive.h"
#include "fingerprint/FingerprintResults.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <mutex>

namespace standin {
namespace {

class EnrollmentTest : public SimulatedDriveTest {
protected:
    void SetUp() override {
        SimulatedDriveTest::SetUp();
        if (IsSkipped())
            return;
        drive = AttachDrive();
    }

    // Places the finger until the worker has judged the touch, then lifts it until the worker
    // has seen the sensor empty (or the enrollment ended). Returns the touch's outcome event.
    Event TouchAndLift(const std::string& finger = "right-index") {
        size_t from = Events(UM_FP_ENROLL_EVENT).size();
        Touch(finger);
        int at = WaitForType(
            UM_FP_ENROLL_EVENT,
            {kEnrollCaptured, kEnrollCaptureFailed, kEnrollEnded, kEnrollTooSimilar}, from);
        EXPECT_GE(at, 0) << "no outcome after a touch";
        if (at < 0)
            return {-1, -1};
        Event outcome = Events(UM_FP_ENROLL_EVENT)[at];
        Lift();
        if (outcome.first != kEnrollEnded) {
            EXPECT_GE(WaitForType(UM_FP_ENROLL_EVENT, {kEnrollNoFinger, kEnrollEnded}, at + 1), 0);
        }
        return outcome;
    }

    void StartAndWaitForIdle() {
        manager->StartEnroll(drive);
        ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollNoFinger, 0}), 0);
    }

    // A whole enrollment of `finger`; returns the id the engine gave it.
    int Enroll(const std::string& finger) {
        size_t from = Events(UM_FP_ENROLL_EVENT).size();
        manager->StartEnroll(drive);
        EXPECT_GE(WaitForType(UM_FP_ENROLL_EVENT, {kEnrollNoFinger}, from), 0);
        for (int i = 0; i < 5; ++i)
            TouchAndLift(finger);
        EXPECT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollSucceeded}, from), 0);
        EXPECT_TRUE(WaitForWorkersToEnd());
        return manager->enrolledId;
    }

    int drive = -1;
};

TEST_F(EnrollmentTest, FiveTouchesEnrollWithTheExpectedEvents) {
    StartAndWaitForIdle();
    // The first touch rests a while: the worker keeps reporting (3, 1).
    size_t from = Events(UM_FP_ENROLL_EVENT).size();
    Touch("right-index");
    int first = WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollCaptured, 1}, from);
    ASSERT_GE(first, 0);
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollCaptured, 1}, first + 1), 0);
    Lift();
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollNoFinger, 1}, first), 0);
    for (int i = 1; i < 5; ++i)
        TouchAndLift();
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollSucceeded}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());

    // Sensor empty, finger placed, capture taken: once per touch; the fifth touch enrolls.
    std::vector<Event> expected;
    for (int n = 0; n < 5; ++n) {
        expected.insert(expected.end(), {{kEnrollNoFinger, n}, {kEnrollFingerPlaced, n}});
        if (n < 4)
            expected.push_back({kEnrollCaptured, n + 1});
    }
    expected.push_back({kEnrollEnded, kEnrollSucceeded});
    auto events = Events(UM_FP_ENROLL_EVENT);
    EXPECT_EQ(Folded(events), expected);
    EXPECT_GE(std::count(events.begin(), events.end(), Event{kEnrollCaptured, 1}), 2);

    // The fifth touch asked for the id, captured image 4 and enrolled the id it was given.
    const int id = manager->enrolledId;
    EXPECT_GT(id, 0);
    EXPECT_NE(manager->enrollPayload, nullptr);
    EXPECT_EQ(manager->workerRun, 0);
    for (int capture = 0; capture < 5; ++capture) {
        char line[64];
        std::snprintf(line, sizeof line, "Begin, command = 0x51, parameter = 0x%02x.", capture);
        EXPECT_TRUE(hook_doubles::HasLine(line)) << line;
    }
    char enroll[64];
    std::snprintf(enroll, sizeof enroll, "Begin, command = 0x7f, parameter = 0x%02x.", id);
    EXPECT_TRUE(hook_doubles::HasLine(enroll));
    EXPECT_EQ(Drive().templates.at(id), "right-index");
}

TEST_F(EnrollmentTest, TooSimilarCaptureIsRefusedAboveTheLimitOnly) {
    std::string error;
    ASSERT_TRUE(sim::SetSimilarity(simDrive, {0x200, 0x201}, &error)) << error;
    StartAndWaitForIdle();
    EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, 1)) << "0x200 is still accepted";
    EXPECT_EQ(TouchAndLift(), Event(kEnrollTooSimilar, 1)) << "0x201 is too similar";
    EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, 2)) << "a too-similar capture is no failure";
}

TEST_F(EnrollmentTest, FourFailuresInARowEndTheEnrollment) {
    StartAndWaitForIdle();
    // Three refusals, then an accepted capture resets the count.
    Fault("capture-refuse", 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptureFailed, 0));
    EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, 1));
    Fault("capture-refuse", -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptureFailed, 1));
    EXPECT_EQ(TouchAndLift(), Event(kEnrollEnded, kEnrollTooManyFailures));
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_EQ(manager->enrolledId, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);
    EXPECT_EQ(manager->workerRun, 0);
    EXPECT_TRUE(Drive().templates.empty());
}

TEST_F(EnrollmentTest, CancelEndsWithStoppedAndDropsIdAndPayload) {
    StartAndWaitForIdle();
    EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, 1));
    EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, 2));
    manager->workerRun = 0;
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollStopped}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_EQ(manager->enrolledId, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);
    EXPECT_TRUE(Drive().templates.empty());
    EXPECT_EQ(Events(UM_FP_ENROLL_EVENT).back(), Event(kEnrollEnded, kEnrollStopped));
}

// The window may cancel an enrollment that still waits for the worker lock (another worker is
// ending): that cancel holds, while one made before a start does not stop the start.
TEST_F(EnrollmentTest, CancelWhileWaitingForTheWorkerLockHolds) {
    {
        std::lock_guard busy(manager->workerMutex);
        manager->StartEnroll(drive);
        manager->workerRun = 0;
    }
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollStopped}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_EQ(Events(UM_FP_ENROLL_EVENT), (std::vector<Event>{{kEnrollEnded, kEnrollStopped}}))
        << "the cancelled enrollment never ran";
    EXPECT_EQ(manager->workerRun, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);

    {
        std::lock_guard busy(manager->workerMutex);
        manager->workerRun = 0;
        manager->StartEnroll(drive);
    }
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollNoFinger, 0}, 1), 0) << "runs";
    manager->workerRun = 0;
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollStopped}, 1), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
}

TEST_F(EnrollmentTest, StoredRecordNamesTheFinger) {
    const int id = Enroll("left-thumb");
    ASSERT_GT(id, 0);
    manager->StartAddFingerprint(drive, "Linker Daumen");
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollRecordStored, 0}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_EQ(manager->enrolledId, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);

    customdata area = Area();
    EXPECT_EQ(area.users[0].id, id);
    EXPECT_EQ(area.users[0].reserved, 0);
    EXPECT_EQ(area.users[0].name[0], 'L');
    EXPECT_EQ(area.users[0].name[1], 0);
    EXPECT_EQ(CustomDataChecksum(area), area.checksum);

    auto list = manager->ListFingerprints(drive);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->id, id);
    EXPECT_STREQ(list[0]->name, "Linker Daumen");
    EXPECT_EQ(Drive().templates.count(id), 1u);
}

TEST_F(EnrollmentTest, RecordThatCannotBeStoredErasesTheTemplate) {
    const int id = Enroll("left-thumb");
    ASSERT_GT(id, 0);
    ASSERT_EQ(Drive().templates.count(id), 1u);
    Fault("write-fail", -1);
    manager->StartAddFingerprint(drive, "Thumb");
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollRecordStored, kFpRecordWriteFailed}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_EQ(Drive().templates.count(id), 0u) << "engine and table stay in step";
    EXPECT_EQ(manager->enrolledId, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);
    EXPECT_EQ(Area().users[0].id, 0);
}

TEST_F(EnrollmentTest, ListedNameIsAsLongAsTheStoredOne) {
    const std::wstring stored(15, L'\u6307'); // fifteen CJK characters, the most a record holds
    if (platform::SystemCodePageToWide(platform::WideToSystemCodePage(stored)) != stored)
        GTEST_SKIP() << "the system code page cannot hold CJK text";
    customdata area{};
    area.users[0].id = 1;
    for (size_t i = 0; i < stored.size(); ++i) {
        area.users[0].name[2 * i] = uint8_t(stored[i]);
        area.users[0].name[2 * i + 1] = uint8_t(stored[i] >> 8);
    }
    area.checksum = CustomDataChecksum(area);
    SetArea(area);

    auto list = manager->ListFingerprints(drive);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(platform::SystemCodePageToWide(list[0]->name), stored);
}

TEST_F(EnrollmentTest, ListShowsTenOfTwelveUsedSlots) {
    customdata area{};
    const char16_t* names[] = {u"Eins", u"指纹", u"Drei"};
    for (int slot = 0; slot < MAXUSERNUM; ++slot) {
        if (slot == 3 || slot == 9)
            continue; // two free slots among twelve used
        area.users[slot].id = int8_t(slot + 1);
        area.users[slot].reserved = uint8_t(slot);
        const char16_t* name = names[slot % 3];
        for (int i = 0; name[i]; ++i) {
            area.users[slot].name[2 * i] = uint8_t(name[i]);
            area.users[slot].name[2 * i + 1] = uint8_t(name[i] >> 8);
        }
    }
    area.checksum = CustomDataChecksum(area);
    SetArea(area);

    auto list = manager->ListFingerprints(drive);
    ASSERT_EQ(list.size(), 10u);
    const int ids[] = {1, 2, 3, 5, 6, 7, 8, 9, 11, 12};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list[i]->id, ids[i]);
        EXPECT_EQ(list[i]->reserved, ids[i] - 1) << "the reserved byte as stored";
    }
    EXPECT_STREQ(list[0]->name, "Eins");
    EXPECT_STREQ(list[2]->name, "Drei");
    EXPECT_EQ(manager->fingerprintList, list);

    // An unreadable area lists nobody.
    Fault("read-fail", -1);
    EXPECT_TRUE(manager->ListFingerprints(drive).empty());
    EXPECT_TRUE(manager->fingerprintList.empty());
}

// Stopped in the very exchange that enrolled the finger: the template must not stay in the
// engine unnamed and unlisted, where it would still open the drive.
TEST_F(EnrollmentTest, StopDuringTheFinalEnrollErasesTheNewTemplate) {
    using hook_doubles::S;
    // Let the stand-in answer, but clear the run flag the moment the enroll frame goes out.
    static DiskManager* running = nullptr;
    static SendFingerprintFn realSend = nullptr;
    running = manager.get();
    realSend = manager->sendHook;
    InstallFingerprintHooks(
        [](char* symbol, unsigned char* frame, int length) {
            if (frame[3] == 0x7F)
                running->workerRun = 0;
            return realSend(symbol, frame, length);
        },
        manager->receiveHook, manager->writeHook, manager->readHook, hook_doubles::Trace);

    StartAndWaitForIdle();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TouchAndLift(), Event(kEnrollCaptured, i + 1));
    Touch("right-index");
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollStopped}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    EXPECT_TRUE(Drive().templates.empty());
    EXPECT_EQ(manager->enrolledId, 0);
    EXPECT_EQ(manager->enrollPayload, nullptr);
}

} // namespace
} // namespace standin

namespace standin {
namespace {

// The finger leaves between the presence test and the capture (status 0xB2): reported as a
// failed capture, but never counted towards the four that end the enrollment. Scripted frames,
// since the simulated sensor cannot lose the finger within one touch.
TEST_F(EnrollmentTest, FingerLostDuringCaptureIsNoFailure) {
    using hook_doubles::ShortAnswer;
    hook_doubles::Install();
    for (int touch = 0; touch < 6; ++touch) {
        hook_doubles::S().answers.push_back(ShortAnswer(0x10));
        hook_doubles::S().answers.push_back(ShortAnswer(0x74, 0, 1));
        hook_doubles::S().answers.push_back(ShortAnswer(0x51, 0xB2));
        hook_doubles::S().answers.push_back(ShortAnswer(0x10, 0xB2));
    }
    manager->StartEnroll(drive);
    // Once the script is used up the sensor reads as empty.
    sink->WaitFor([&](const std::vector<testing_env::RecordedMessage>& all) {
        std::vector<Event> events;
        for (const auto& m : all)
            if (m.message == UM_FP_ENROLL_EVENT)
                events.emplace_back(int(m.wParam), int(m.lParam));
        return std::count(events.begin(), events.end(), Event{kEnrollCaptureFailed, 0}) == 6 &&
               events.back() == Event{kEnrollNoFinger, 0};
    });
    manager->workerRun = 0;
    ASSERT_GE(WaitForEvent(UM_FP_ENROLL_EVENT, {kEnrollEnded, kEnrollStopped}), 0);
    ASSERT_TRUE(WaitForWorkersToEnd());
    auto events = Events(UM_FP_ENROLL_EVENT);
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{kEnrollCaptureFailed, 0}), 6);
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{kEnrollEnded, kEnrollTooManyFailures}),
              0);
}

} // namespace
} // namespace standin
