// The engine's frames as the program sees them through the library: enough to trust the
// simulation; the protocol itself is the fingerprint module's to test.
#include "StandIn.h"

#include "sim/SimStore.h"

#include <array>
#include <functional>

namespace bridge_test {
namespace {

class FingerprintEngine : public StandIn {
protected:
    // Vendor status bytes 3 (judged), 4 (matched) and 6 (function on); all 0xFF when the call
    // failed.
    using VendorBytes = std::array<int, 3>;
    // Calls the vendor status entry with an 8-byte buffer and keeps only bytes 3, 4 and 6.
    VendorBytes VendorStatus(Symbol& s) {
        unsigned char st[8] = {};
        if (Entry<AP_GetFingerprintStatus_VendorExFn>("AP_GetFingerprintStatus_VendorEx")(s.text,
                                                                                          st) != 1)
            return {0xFF, 0xFF, 0xFF};
        return {st[3], st[4], st[6]};
    }

    // The drive's engine knows "thumb" and its fingerprint function is on.
    void KnowThumbWithFunctionOn(int id) {
        // Edits the drive's state through the fixture. Template slot 1 holds the name "thumb".
        Change(
            [](sim::Drive& d) {
                d.templates[1] = "thumb";
                d.fingerprintFunction = true;
            },
            id);
    }
};

TEST_F(FingerprintEngine, EnrollsFromFiveCapturesWithValidFrames) {
    Attach();
    Symbol s = SymbolOfSlot(0);

    // Command 0x10 asks for finger presence. Byte 4 of every answer is the status, and 0xB2 means
    // no finger.
    auto presence = Exchange(s, 0x10, 0);
    ASSERT_EQ(presence.size(), 8u);
    EXPECT_EQ(presence[4], 0xB2) << "no finger on the sensor";
    EXPECT_EQ(Exchange(s, 0x51, 0)[4], 0xB2) << "no capture without a finger";

    Touch("thumb");
    std::string error;
    // Queues the similarity scores drive 1 gives its next captures.
    ASSERT_TRUE(sim::SetSimilarity(1, {0x200, 0x201}, &error)) << error;
    presence = Exchange(s, 0x10, 0);
    EXPECT_TRUE(ShortAnswerValid(presence, 0x10));
    EXPECT_EQ(presence[4], 0);

    // Command 0x74 asks for the first free template id, given in byte 5.
    auto id = Exchange(s, 0x74, 0);
    EXPECT_TRUE(ShortAnswerValid(id, 0x74));
    EXPECT_EQ(id[4], 0);
    EXPECT_EQ(id[5], 1) << "first free id";

    // The two queued scores come first. Once the queue is empty, the test expects 0x100 for each
    // further capture.
    const uint16_t expected[] = {0x200, 0x201, 0x100, 0x100, 0x100};
    for (uint8_t n = 0; n < 5; ++n) {
        auto capture = Exchange(s, 0x51, n);
        EXPECT_TRUE(ShortAnswerValid(capture, 0x51)) << int(n);
        EXPECT_EQ(capture[4], 0);
        // The score is little-endian in bytes 5 and 6.
        EXPECT_EQ(capture[5] | capture[6] << 8, expected[n]) << "capture " << int(n);
    }
    // Enrollment, code 0x7F with the id as its parameter, is the only exchange with a 40-byte
    // answer. Its payload is bytes 7 through 38.
    auto enroll = Exchange(s, 0x7F, 1);
    EXPECT_TRUE(LongAnswerValid(enroll, 0x7F));
    EXPECT_EQ(enroll[4], 0);
    EXPECT_NE(std::vector<uint8_t>(enroll.begin() + 7, enroll.begin() + 39),
              std::vector<uint8_t>(32, 0))
        << "a payload comes back";
    EXPECT_EQ(Exchange(s, 0x74, 0)[5], 2) << "id 1 is taken now";

    // The five captures were used up by the first enrollment.
    auto again = Exchange(s, 0x7F, 2);
    EXPECT_EQ(again[4], 0x8D) << "no captures left for a second enrollment";
    EXPECT_TRUE(LongAnswerValid(again, 0x7F));
}

TEST_F(FingerprintEngine, ErasesAndReportsNothingToErase) {
    Attach();
    Symbol s = SymbolOfSlot(0);
    Touch("index");
    for (uint8_t n = 0; n < 5; ++n)
        Exchange(s, 0x51, n);
    // Five captures with a finger on the sensor, then enrollment stores the template under id 3.
    ASSERT_EQ(Exchange(s, 0x7F, 3)[4], 0);

    // Command 0x73 erases one id; 0x90 means there is no such template.
    EXPECT_EQ(Exchange(s, 0x73, 4)[4], 0x90) << "unknown id";
    EXPECT_EQ(Exchange(s, 0x73, 3)[4], 0);
    EXPECT_EQ(Exchange(s, 0x73, 3)[4], 0x90) << "already erased";
    // Command 0x54 with nothing stored also answers 0x90.
    EXPECT_EQ(Exchange(s, 0x54, 0)[4], 0x90) << "nothing left to erase";

    // A valid checksum here would be 0x10 + 0 - 59 = 0xD5 (as in the other frame further down), so
    // 0x00 is wrong. The transport still accepts the frame, and only the engine's answer refuses
    // it.
    uint8_t bad[8] = {0x6C, 0x63, 0x62, 0x10, 0, 0, 0x00, 0};
    ASSERT_TRUE(Entry<SendFingerprintFn>("AP_SendFingerprint")(s.text, bad, 8));
    uint8_t answer[8];
    ASSERT_TRUE(Entry<ReceiveFingerprintFn>("AP_ReceiveFingerprint")(s.text, answer, 8));
    EXPECT_EQ(answer[4], 0x8E) << "a command frame with a wrong checksum is refused";
}

TEST_F(FingerprintEngine, InjectedFaultsHitTheExchange) {
    Attach();
    Symbol s = SymbolOfSlot(0);
    Touch("thumb");
    const struct {
        const char* kind;
        uint8_t code;
        bool transportFails;
        uint8_t status;
        bool framesValid;
    } cases[] = {
        {"send-fail", 0x10, true, 0, false},         {"receive-fail", 0x10, true, 0, false},
        {"bad-checksum", 0x10, false, 0, false},     {"bad-header", 0x74, false, 0, false},
        {"capture-refuse", 0x51, false, 0x8C, true}, {"id-refuse", 0x74, false, 0x8A, true},
        {"erase-refuse", 0x54, false, 0x8B, true},
    };
    for (const auto& c : cases) {
        // Each fault is injected on drive 1 and taken by the very next exchange.
        Fault(1, c.kind);
        auto answer = Exchange(s, c.code, 0);
        // Send and receive failures fail the library call itself, so Exchange returns nothing.
        if (c.transportFails) {
            EXPECT_TRUE(answer.empty()) << c.kind;
        } else {
            ASSERT_EQ(answer.size(), 8u) << c.kind;
            EXPECT_EQ(answer[4], c.status) << c.kind;
            // A checksum or header fault gives a status of 0 inside a broken frame. A refusal is a
            // well-formed frame carrying an error status.
            EXPECT_EQ(ShortAnswerValid(answer, c.code), c.framesValid) << c.kind;
        }
        // The fault was taken once: the next exchange is sound again.
        auto next = Exchange(s, 0x10, 0);
        EXPECT_TRUE(ShortAnswerValid(next, 0x10)) << "after " << c.kind;
    }

    // A corrupted answer of a long frame.
    for (uint8_t n = 0; n < 5; ++n)
        Exchange(s, 0x51, n);
    // Five fresh captures make the enrollment succeed, so the only flaw left is the corrupted
    // checksum on the long answer.
    Fault(1, "bad-checksum");
    auto enroll = Exchange(s, 0x7F, 1);
    EXPECT_EQ(enroll[4], 0);
    EXPECT_FALSE(LongAnswerValid(enroll, 0x7F));
}

TEST_F(FingerprintEngine, ReceiveNeedsASendAndTheRightLength) {
    Attach();
    Symbol s = SymbolOfSlot(0);
    auto receive = Entry<ReceiveFingerprintFn>("AP_ReceiveFingerprint");
    auto send = Entry<SendFingerprintFn>("AP_SendFingerprint");
    uint8_t answer[40] = {};
    // A receive with no pending command fails.
    EXPECT_EQ(receive(s.text, answer, 8), 0) << "nothing was sent";
    // Checksum byte 6 is 0x10 + 0 - 59 taken modulo 256, which is 0xD5.
    uint8_t frame[8] = {0x6C, 0x63, 0x62, 0x10, 0, 0, 0xD5, 0};
    // Only a full 8-byte frame is accepted.
    EXPECT_EQ(send(s.text, frame, 7), 0);
    ASSERT_NE(send(s.text, frame, 8), 0);
    // The answer length asked for must match the command: 8 bytes for 0x10, so asking for 40
    // fails.
    EXPECT_EQ(receive(s.text, answer, 40), 0) << "the answer to 0x10 is 8 bytes";
}

TEST_F(FingerprintEngine, EnrolledFingerUnlocksALockedDriveWithTheFunctionOn) {
    // A drive attached with a password starts locked.
    Attach("secret");
    Symbol s = SymbolOfSlot(0);
    auto functionControl = Entry<AP_FingerPrintFunctControlFn>("AP_FingerPrintFunctControl");
    auto security = Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus");

    EXPECT_EQ(functionControl(s.text, 1), 0) << "a locked drive does not switch";
    unsigned char password[32] = "secret";
    // Logging in makes the drive leave and come back, so the test waits for its return before
    // enrolling.
    ASSERT_EQ(Entry<AP_LoginFn>("AP_Login")(s.text, password, 1), 1);
    ASSERT_TRUE(WaitForReturn(1));
    Touch("thumb");
    for (uint8_t n = 0; n < 5; ++n)
        Exchange(s, 0x51, n);
    ASSERT_EQ(Exchange(s, 0x7F, 1)[4], 0);
    Lift();
    // With the drive open and a template stored, the fingerprint function can now be switched on.
    ASSERT_EQ(functionControl(s.text, 1), 1);
    Entry<JMChipRstExFn>("JMChipRstEx")(s.text); // back locked
    ASSERT_TRUE(WaitForReturn(1));

    EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1})) << "function on, nothing judged";
    // Placing and lifting the enrolled finger unlocks the locked drive, which then re-enumerates.
    Touch("thumb");
    Lift();
    ASSERT_TRUE(WaitForReturn(1)) << "the drive re-enumerates as it unlocks";
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(VendorStatus(s), (VendorBytes{1, 1, 1}))
            << "the match is told to every read, finger lifted or not (read " << read << ")";

    unsigned char bytes[8] = {};
    ASSERT_EQ(security(s.text, 3, bytes), 1);
    // Byte 1 of the security status is 0xAA once the drive is open.
    EXPECT_EQ(bytes[1], 0xAA) << "unlocked";
    EXPECT_EQ(bytes[2], 0xFF);
}

// A finger the engine does not know is judged when it is placed, not on every status read.
TEST_F(FingerprintEngine, WrongFingerIsJudgedOncePerPlacement) {
    // Attach returns the new drive's id, which the helpers below take explicitly.
    int id = Attach("secret");
    KnowThumbWithFunctionOn(id);
    Symbol s = SymbolOfSlot(0);
    Touch("pinky", id);
    // Judged but not matched, since the engine knows only "thumb".
    EXPECT_EQ(VendorStatus(s), (VendorBytes{1, 0, 1}));
    EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1})) << "resting on, not judged again";
    EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1}));
    Lift(id);
    EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1}));
    Touch("pinky", id);
    EXPECT_EQ(VendorStatus(s), (VendorBytes{1, 0, 1})) << "placed again: judged again";
    EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1}));
    // A wrong finger never unlocks.
    EXPECT_TRUE(Drive(id).locked);
}

// A match that nobody read is gone once the drive locks again, however it locks.
TEST_F(FingerprintEngine, MatchIsNotCarriedIntoANewLock) {
    int id = Attach("secret");
    KnowThumbWithFunctionOn(id);
    // Takes the int only so that it fits the same std::function as the other ways of leaving.
    // Ejection counts as success when the call returns more than 0.
    auto eject = [&](int) {
        Symbol s = SymbolOfSlot(0);
        return Entry<JMSafeRemoveExFn>("JMSafeRemoveEx")(s.text) > 0;
    };
    const struct {
        const char* how;
        std::function<bool(int)> leave; // takes the drive off the bus
        bool plug;                      // and then plugs it in again
    } relocks[] = {
        {"chip reset",
         [&](int) {
             Symbol s = SymbolOfSlot(0);
             return Entry<JMChipRstExFn>("JMChipRstEx")(s.text) == 1;
         },
         false},
        {"detach and plug",
         [&](int drive) {
             Detach(drive);
             return true;
         },
         true},
        {"eject and plug", eject, true},
    };
    // Each way of relocking starts from a drive unlocked by the thumb, so a match is pending when
    // the drive leaves.
    for (const auto& r : relocks) {
        Touch("thumb", id);
        Lift(id);
        ASSERT_TRUE(WaitForReturn(id)) << r.how;
        ASSERT_FALSE(Drive(id).locked) << r.how;

        // The chip reset brings the drive back by itself. The other two need an explicit Plug.
        ASSERT_TRUE(r.leave(id)) << r.how;
        if (r.plug)
            Plug(id);
        ASSERT_TRUE(WaitForReturn(id)) << r.how;
        EXPECT_TRUE(Drive(id).locked) << r.how;
        Symbol s = SymbolOfSlot(0);
        // The new lock shows the function on and nothing judged or matched.
        EXPECT_EQ(VendorStatus(s), (VendorBytes{0, 0, 1})) << r.how << ": no stale match";
    }
}

} // namespace
} // namespace bridge_test
