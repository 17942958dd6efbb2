// The fingerprint engine's answers. The input is a script of operations; each exchange with the
// engine takes its fate and its answer from the input at the moment the library would be called.
// Properties: a command frame is always the documented one; an answer is accepted exactly when it
// is the well-formed answer to that command, and only then reaches the caller's buffers (never
// past them); a single changed byte of a valid answer is always noticed; an enrollment step
// counts a capture only when the engine accepted it and enrolls with the id the engine offered.
#include "FuzzInput.h"
#include "fingerprint/FingerPrintCommand.h"
#include "fingerprint/FingerprintHooks.h"
#include "fingerprint/FingerprintProtocol.h"
#include "fingerprint/FingerprintResults.h"
#include "fingerprint/FingerprintUsers.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// How an exchange goes, chosen by the input.
enum Fate : uint8_t {
    kRawAnswer,   // the answer bytes come from the input
    kValidAnswer, // a well-formed answer to the command sent, result bytes from the input
    kStatusOnly,  // a well-formed answer carrying a status byte from the input
    kSendFails,
    kReceiveFails,
    kFateCount
};

struct Exchange {
    Bytes frame;
    int answerLength = 0;
    bool delivered = false;
    Bytes answer; // as delivered
};

fuzz::Input* input = nullptr;
std::vector<Exchange> exchanges;

Bytes Frame(uint8_t command, uint8_t parameter) {
    return {0x6C, 0x63, 0x62, command, parameter, 0, uint8_t(command + parameter - 59), 0};
}

// The well-formed answer to `command` with these result bytes (and payload, for 40 bytes).
Bytes WellFormed(uint8_t command, uint8_t status, uint8_t r0, uint8_t r1, const uint8_t* payload,
                 size_t length) {
    Bytes a(length, 0);
    a[0] = 0x6C;
    a[1] = 0x62;
    a[2] = 0x63;
    a[3] = command;
    a[4] = status;
    a[5] = r0;
    a[6] = r1;
    if (length == kLongAnswerSize) {
        std::memcpy(a.data() + 7, payload, kEnrollPayloadSize);
        unsigned sum = command - 59u;
        for (size_t i = 4; i <= 38; ++i)
            sum += a[i];
        a[39] = uint8_t(sum);
    } else {
        a[7] = uint8_t(command + r0 + r1 - 59);
    }
    return a;
}

int Send(char* symbol, unsigned char* frame, int length) {
    FUZZ_CHECK(symbol != nullptr && std::strlen(symbol) < 64);
    exchanges.push_back({Bytes(frame, frame + length), 0, false, {}});
    // The library may scribble on what it is given.
    std::memset(frame, 0xA5, size_t(length));
    symbol[0] = '\0';
    return input->Byte() % kFateCount == kSendFails ? 0 : 1;
}

int Receive(char*, unsigned char* answer, int length) {
    FUZZ_CHECK(!exchanges.empty());
    FUZZ_CHECK(length == int(kShortAnswerSize) || length == int(kLongAnswerSize));
    Exchange& ex = exchanges.back();
    ex.answerLength = length;
    const uint8_t command = ex.frame[3];
    Bytes delivered;
    const uint8_t fate = input->Byte() % kFateCount;
    switch (fate) {
    case kReceiveFails:
        // A failing library may still have written something.
        input->Fill(answer, size_t(length));
        return 0;
    case kValidAnswer:
    case kStatusOnly: {
        const uint8_t status = fate == kStatusOnly ? input->Byte() : 0;
        const uint8_t r0 = input->Byte();
        const uint8_t r1 = input->Byte();
        uint8_t payload[kEnrollPayloadSize] = {};
        if (length == int(kLongAnswerSize))
            input->Fill(payload, sizeof payload);
        delivered = WellFormed(command, status, r0, r1, payload, size_t(length));
        break;
    }
    default:
        delivered.resize(size_t(length));
        input->Fill(delivered.data(), delivered.size());
        break;
    }
    std::memcpy(answer, delivered.data(), delivered.size());
    ex.delivered = true;
    ex.answer = std::move(delivered);
    return 1;
}

void DiscardTrace(const char*) {}

// What FingerPrintCommand must return for the exchange it just ran.
int32_t Expected(uint8_t command, const Exchange& ex, bool longAnswer) {
    if (!ex.delivered)
        return kFpExchangeFailed;
    const Bytes& a = ex.answer;
    if (a[4] != 0)
        return a[4];
    if (a[0] != 0x6C || a[1] != 0x62 || a[2] != 0x63 || a[3] != command)
        return kFpBadAnswer;
    const uint8_t* payload = longAnswer ? a.data() + 7 : nullptr;
    return a == WellFormed(command, 0, a[5], a[6], payload, a.size()) ? 0 : kFpBadChecksum;
}

// One command through FingerPrintCommand, checked against the exchange it caused.
void Command() {
    const uint8_t command = input->Byte();
    const uint8_t parameter = input->Byte();
    const uint8_t flags = input->Byte();
    const bool wantResult = flags & 1;
    const bool withPayload = flags & 2;
    const bool noSymbol = flags & 4;

    // Exactly sized buffers: a write past them is a finding of AddressSanitizer.
    auto result = std::make_unique<uint8_t[]>(2);
    auto payload = std::make_unique<uint8_t[]>(kEnrollPayloadSize);
    std::memset(result.get(), 0x5A, 2);
    std::memset(payload.get(), 0x5A, kEnrollPayloadSize);

    exchanges.clear();
    const int32_t res = FingerPrintCommand(noSymbol ? "" : "drive-fuzz", command, parameter,
                                           wantResult, wantResult ? result.get() : nullptr,
                                           withPayload ? payload.get() : nullptr);
    if (noSymbol) {
        FUZZ_CHECK(res == kFpMissingArgument && exchanges.empty());
        return;
    }
    FUZZ_CHECK(exchanges.size() == 1);
    const Exchange& ex = exchanges.front();
    FUZZ_CHECK(ex.frame == Frame(command, parameter));
    const int32_t expected = Expected(command, ex, withPayload);
    FUZZ_CHECK(res == expected);
    if (ex.answerLength != 0)
        FUZZ_CHECK(ex.answerLength == int(withPayload ? kLongAnswerSize : kShortAnswerSize));

    const bool accepted = res == 0;
    for (int i = 0; i < 2; ++i)
        FUZZ_CHECK(result[i] == (accepted && wantResult ? ex.answer[5 + i] : 0x5A));
    for (size_t i = 0; i < kEnrollPayloadSize; ++i)
        FUZZ_CHECK(payload[i] == (accepted && withPayload ? ex.answer[7 + i] : 0x5A));
}

// CheckAnswer on well-formed answers from the input, and on the same with one byte changed.
void Corruption() {
    const uint8_t command = input->Byte();
    const bool longAnswer = input->Bit();
    const uint8_t r0 = input->Byte();
    const uint8_t r1 = input->Byte();
    uint8_t payload[kEnrollPayloadSize];
    input->Fill(payload, sizeof payload);
    const size_t length = longAnswer ? kLongAnswerSize : kShortAnswerSize;
    Bytes answer = WellFormed(command, 0, r0, r1, payload, length);
    FUZZ_CHECK(CheckAnswer(command, answer.data(), longAnswer) == 0);

    const size_t at = input->Byte() % length;
    const uint8_t flip = uint8_t(input->Byte() | 1);
    answer[at] ^= flip;
    const int32_t res = CheckAnswer(command, answer.data(), longAnswer);
    FUZZ_CHECK(res != 0);
    FUZZ_CHECK(at == 4 ? res == answer[4] : (res == kFpBadAnswer || res == kFpBadChecksum));
}

// The program's own readers of answers.
uint8_t enrollCounter = 0;

void FingerPresence() {
    exchanges.clear();
    const bool onSensor = isFingerOnSensor("drive-fuzz");
    FUZZ_CHECK(exchanges.size() == 1);
    const int32_t res = Expected(kFpCmdFingerPresence, exchanges.front(), false);
    FUZZ_CHECK(onSensor == !(res == kFpStatusNoFinger || res < 0));
}

void EnrollStep() {
    exchanges.clear();
    const uint8_t before = enrollCounter;
    uint8_t id = 0xEE;
    auto payload = std::make_unique<uint8_t[]>(kEnrollPayloadSize);
    std::memset(payload.get(), 0x5A, kEnrollPayloadSize);
    const int32_t res = enrollStep("drive-fuzz", &enrollCounter, &id, payload.get());

    FUZZ_CHECK(!exchanges.empty() && exchanges.size() <= 3);
    FUZZ_CHECK(exchanges[0].frame == Frame(kFpCmdNextUserId, 0));
    const int32_t first = Expected(kFpCmdNextUserId, exchanges[0], false);
    if (first != 0) {
        FUZZ_CHECK(res == first && exchanges.size() == 1 && enrollCounter == before);
        return;
    }
    FUZZ_CHECK(exchanges.size() >= 2);
    FUZZ_CHECK(exchanges[1].frame == Frame(kFpCmdCapture, before));
    const int32_t capture = Expected(kFpCmdCapture, exchanges[1], false);
    if (capture != 0) {
        FUZZ_CHECK(res == capture && exchanges.size() == 2 && enrollCounter == before);
        return;
    }
    const unsigned similarity = exchanges[1].answer[5] + 256u * exchanges[1].answer[6];
    if (similarity > kMaxSimilarity) {
        FUZZ_CHECK(res == kFpTooSimilar && exchanges.size() == 2 && enrollCounter == before);
        return;
    }
    FUZZ_CHECK(enrollCounter == before + 1);
    if (enrollCounter < kEnrollCaptures) {
        FUZZ_CHECK(res == kFpMoreCaptures && exchanges.size() == 2);
        return;
    }
    // The user is enrolled under the id the engine offered.
    const uint8_t offered = exchanges[0].answer[5];
    FUZZ_CHECK(exchanges.size() == 3);
    FUZZ_CHECK(exchanges[2].frame == Frame(kFpCmdEnroll, offered));
    const int32_t enroll = Expected(kFpCmdEnroll, exchanges[2], true);
    FUZZ_CHECK(res == enroll);
    if (res == 0) {
        FUZZ_CHECK(id == offered);
        FUZZ_CHECK(std::memcmp(payload.get(), exchanges[2].answer.data() + 7, kEnrollPayloadSize) ==
                   0);
        enrollCounter = 0; // the next enrollment starts afresh, as the worker's does
    } else {
        FUZZ_CHECK(id == 0xEE);
    }
}

void EraseOne() {
    const uint8_t id = input->Byte();
    exchanges.clear();
    const int32_t res = eraseOneUser("drive-fuzz", id);
    FUZZ_CHECK(exchanges.size() == 1 && exchanges[0].frame == Frame(kFpCmdEraseOne, id));
    const int32_t engine = Expected(kFpCmdEraseOne, exchanges[0], false);
    FUZZ_CHECK(res == (engine == kFpStatusNothingThere ? 0 : engine));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    input = &in;
    InstallFingerprintHooks(Send, Receive, nullptr, nullptr, DiscardTrace);
    enrollCounter = 0;
    for (int steps = 0; !in.Empty() && steps < 64; ++steps) {
        switch (in.Byte() % 6) {
        case 0:
            Command();
            break;
        case 1:
            Corruption();
            break;
        case 2:
            FingerPresence();
            break;
        case 3:
        case 4:
            EnrollStep();
            break;
        case 5:
            EraseOne();
            break;
        }
    }
    input = nullptr;
    return 0;
}
