/*
 * Computes the enrolment step's picture and percentage, paces how often the step picture may
 * change, and finds the first free default finger name.
 */
#include "ui/FingerprintPageRules.h"

#include <algorithm>

namespace {
constexpr int kLastStepImage = 5; // fp5.png
constexpr int kPercentPerStep = 21;
constexpr int kReportsPerChange = 6;
} // namespace

EnrollStepLook EnrollStepLookFor(int stepCount) {
    const int step = std::clamp(stepCount, 0, kLastStepImage);
    // The percentage uses the unclamped count: step 4 gives fp4 and 84%, while step 6 gives fp5
    // and 126, which is capped at 100%.
    const int percent = std::clamp(kPercentPerStep * stepCount, 0, 100);
    return {L"file='fp" + std::to_wstring(step) + L".png'", std::to_wstring(percent) + L"%"};
}

bool EnrollStepThrottle::Take() {
    // count_ runs from 0 to 5. Only the call that finds it at 5, the sixth, returns true and
    // restarts the count.
    if (count_++ != kReportsPerChange - 1)
        return false;
    count_ = 0;
    return true;
}

EnrollStepThrottle& ProcessEnrollStepThrottle() {
    static EnrollStepThrottle throttle;
    return throttle;
}

std::wstring DefaultFingerprintName(std::wstring_view base,
                                    const std::function<bool(const std::wstring&)>& taken) {
    // Stops only when `taken` returns false, so a predicate that is always true never returns.
    for (unsigned n = 1;; ++n) {
        std::wstring name = std::wstring(base) + std::to_wstring(n);
        if (!taken(name))
            return name;
    }
}
