#pragma once
// Rules of the fingerprint pages that need no window: the enrolment's step picture and
// percentage, how often they change, and the default name of a newly enrolled finger.
#include <functional>
#include <string>
#include <string_view>

// What the scan page shows for a step count: the picture of that step and 21 percent a step.
struct EnrollStepLook {
    std::wstring image;   // "file='fp<k>.png'"
    std::wstring percent; // "<21k>%"
};
// The skin has fp0.png to fp5.png: a count outside shows the nearest picture, and the
// percentage never passes 100.
EnrollStepLook EnrollStepLookFor(int stepCount);

// The worker reports every 200 ms while it waits for a finger; the picture moves only on every
// sixth report, so at most about every 1.2 s. The count runs on across enrolments.
class EnrollStepThrottle {
public:
    // Counts one report; true for the one that may change the picture (every sixth).
    bool Take();

private:
    int count_ = 0;
};

// The throttle of the process (UI thread only): not reset between enrolments or windows.
EnrollStepThrottle& ProcessEnrollStepThrottle();

// `base` followed by the first of 1, 2, 3, ... for which `taken` is false.
std::wstring DefaultFingerprintName(std::wstring_view base,
                                    const std::function<bool(const std::wstring&)>& taken);
