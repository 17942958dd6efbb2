/*
 * Runs the simulated fingerprint engine of a Drive. It checks 8-byte command frames, acts on the
 * drive's finger, captures, similarity queue and templates, and builds 8- or 40-byte answers with
 * checksums. PlaceFinger judges a finger placed on a locked drive with the function on and unlocks
 * it on a template match. VendorStatus reports that verdict and clears a rejection once it has
 * been read.
 */
#include "FingerprintEngine.h"

#include "Sha256.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace sim {

std::vector<uint8_t> BuildCommandFrame(uint8_t code, uint8_t param) {
    // The checksum is code + param - 59 in 8 bits, the rule ValidCommand checks; code 0x50 with
    // param 0 gives 0x15.
    return {0x6C, 0x63, 0x62, code, param, 0x00, uint8_t(code + param + 0 - 59), 0x00};
}

std::vector<uint8_t> BuildShortAnswer(uint8_t code, uint8_t status, uint8_t r5, uint8_t r6) {
    // The status byte is left out of the short checksum, so changing the status alone keeps the
    // answer valid.
    return {0x6C, 0x62, 0x63, code, status, r5, r6, uint8_t(code + r5 + r6 - 59)};
}

std::vector<uint8_t> BuildLongAnswer(uint8_t code, uint8_t status, uint8_t r5, uint8_t r6,
                                     const uint8_t payload[32]) {
    std::vector<uint8_t> a(40, 0);
    a[0] = 0x6C;
    a[1] = 0x62;
    a[2] = 0x63;
    a[3] = code;
    a[4] = status;
    a[5] = r5;
    a[6] = r6;
    std::memcpy(&a[7], payload, 32);
    // Starts from code - 59 and adds bytes 4 to 38, status and payload included, wrapping to 8
    // bits.
    unsigned sum = code - 59u;
    for (int i = 4; i <= 38; ++i)
        sum += a[i];
    a[39] = uint8_t(sum);
    return a;
}

namespace {

bool ValidCommand(const uint8_t f[8]) {
    return f[0] == 0x6C && f[1] == 0x63 && f[2] == 0x62 && f[5] == 0 &&
           f[6] == uint8_t(f[3] + f[4] + f[5] - 59);
}

// Returning 0 means every id from 1 to kEngineCapacity is taken, and the caller turns that into
// kEngineFull.
int FreeId(const Drive& d) {
    for (int id = 1; id <= kEngineCapacity; ++id)
        if (!d.templates.count(id))
            return id;
    return 0;
}

// The finger most of the captures were taken of (the first such on a tie).
std::string CapturedFinger(const Drive& d) {
    std::map<std::string, int> count;
    std::string best;
    int bestCount = 0;
    // Ties keep the finger that reached the top count first: captures A, B, B, A give B, since A
    // only equals B's 2.
    for (const auto& f : d.captures)
        if (++count[f] > bestCount) {
            bestCount = count[f];
            best = f;
        }
    return best;
}

std::vector<uint8_t> Short(uint8_t code, uint8_t status, uint8_t r5 = 0, uint8_t r6 = 0) {
    return BuildShortAnswer(code, status, r5, r6);
}

} // namespace

std::vector<uint8_t> RunEngineCommand(Drive& d, const uint8_t frame[8]) {
    uint8_t code = frame[3], param = frame[4];
    if (!ValidCommand(frame)) {
        // A bad enroll frame still gets the 40-byte shape, so the receiver's expected length
        // holds.
        if (code == kCmdEnroll) {
            uint8_t none[32] = {};
            return BuildLongAnswer(code, kEngineBadFrame, 0, 0, none);
        }
        return Short(code, kEngineBadFrame);
    }
    switch (code) {
    case kCmdPresence:
        return Short(code, d.finger.empty() ? kEngineNoFinger : kEngineOk);
    case kCmdFreeId: {
        if (TakeFault(d, "id-refuse"))
            return Short(code, kEngineFull);
        int id = FreeId(d);
        return id ? Short(code, kEngineOk, uint8_t(id), 0) : Short(code, kEngineFull);
    }
    case kCmdCapture: {
        if (d.finger.empty())
            return Short(code, kEngineNoFinger);
        if (TakeFault(d, "capture-refuse"))
            return Short(code, kEngineCaptureFailed);
        if (param == 0)
            d.captures.clear(); // capture 0 starts a new enrollment
        d.captures.push_back(d.finger);
        uint16_t similarity = kDefaultSimilarity;
        if (!d.similarity.empty()) {
            similarity = d.similarity.front();
            d.similarity.pop_front();
        }
        // The low byte goes in r5 and the high byte in r6, so 0x0234 gives 0x34 and 0x02.
        return Short(code, kEngineOk, uint8_t(similarity & 0xFF), uint8_t(similarity >> 8));
    }
    case kCmdEnroll: {
        uint8_t payload[32] = {};
        if (param == 0 || param > kEngineCapacity)
            return BuildLongAnswer(code, kEngineBadParameter, 0, 0, payload);
        // Captures survive a failure, so a retry need not capture again; an existing template with
        // the same id is overwritten.
        if (TakeFault(d, "enroll-refuse") || int(d.captures.size()) < kCapturesPerEnroll)
            return BuildLongAnswer(code, kEngineEnrollFailed, 0, 0, payload);
        std::string finger = CapturedFinger(d);
        d.templates[param] = finger;
        d.captures.clear();
        // The payload stands for the engine's template digest.
        std::string seed = d.serial + ":" + std::to_string(param) + ":" + finger;
        Digest digest = Sha256(seed.data(), seed.size());
        std::memcpy(payload, digest.data(), 32);
        return BuildLongAnswer(code, kEngineOk, param, 0, payload);
    }
    case kCmdEraseOne:
        if (TakeFault(d, "erase-refuse"))
            return Short(code, kEngineEraseRefused);
        if (!d.templates.erase(param))
            return Short(code, kEngineNothingToErase);
        return Short(code, kEngineOk);
    case kCmdEraseAll:
        if (TakeFault(d, "erase-refuse"))
            return Short(code, kEngineEraseRefused);
        if (d.templates.empty())
            return Short(code, kEngineNothingToErase);
        d.templates.clear();
        return Short(code, kEngineOk);
    default:
        return Short(code, kEngineUnknownCommand);
    }
}

bool PlaceFinger(Drive& d, const std::string& finger, int64_t arrivalMs) {
    d.finger = finger;
    if (!d.Answering() || !d.locked || !d.fingerprintFunction)
        return false;
    // Any template whose name equals the finger unlocks the drive. The finger is stored even when
    // nothing is judged, so the presence and capture commands see it.
    for (const auto& [id, name] : d.templates)
        if (name == finger) {
            Unlock(d, arrivalMs);
            d.verdict = Verdict::Matched;
            return true;
        }
    d.verdict = Verdict::Rejected;
    return false;
}

void LiftFinger(Drive& d) {
    d.finger.clear();
}

void VendorStatus(Drive& d, uint8_t out[8]) {
    std::memset(out, 0, 8);
    switch (d.verdict) {
    case Verdict::Matched:
        out[3] = 1;
        out[4] = 1;
        break;
    case Verdict::Rejected:
        out[3] = 1; // judged, not matched: the finger is unknown to the engine
        // A rejection is reported once and then cleared; a match stays.
        d.verdict = Verdict::None;
        break;
    case Verdict::None:
        break;
    }
    out[5] = uint8_t(d.templates.size());
    out[6] = d.fingerprintFunction ? 1 : 0;
}

} // namespace sim
