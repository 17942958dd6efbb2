// The fingerprint pages' rules as plain functions: the step picture and percentage, how often
// they may change, and the default name of a new finger.
#include "ui/FingerprintPageRules.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Step s shows fp{s}.png and 21·s percent, clamped to steps 0 through 5. Step 5 gives 100% rather
// than 105%, 9 behaves as 5, and -1 behaves as 0.
TEST(FingerprintPageRulesTest, StepLookIsTheStepsPictureAndTwentyOnePercentAStep) {
    const struct {
        int step;
        const wchar_t* image;
        const wchar_t* percent;
    } cases[] = {
        {0, L"file='fp0.png'", L"0%"},   {1, L"file='fp1.png'", L"21%"},
        {4, L"file='fp4.png'", L"84%"},  {5, L"file='fp5.png'", L"100%"}, // not 105%
        {9, L"file='fp5.png'", L"100%"}, {-1, L"file='fp0.png'", L"0%"},
    };
    for (const auto& c : cases) {
        const EnrollStepLook look = EnrollStepLookFor(c.step);
        EXPECT_EQ(look.image, c.image) << c.step;
        EXPECT_EQ(look.percent, c.percent) << c.step;
    }
}

TEST(FingerprintPageRulesTest, ThrottleLetsEverySixthReportThrough) {
    // A fresh throttle starts at the beginning of a cycle. Take is true only on the 6th, 12th and
    // 18th call.
    EnrollStepThrottle throttle;
    std::vector<int> passed;
    for (int report = 1; report <= 18; ++report)
        if (throttle.Take())
            passed.push_back(report);
    EXPECT_EQ(passed, (std::vector<int>{6, 12, 18}));
}

// The name is the prefix plus the smallest positive number whose name the callback does not report
// as taken. With 1, 2 and 4 taken that is 3. The match is exact, so "finger 1" does not block
// "Finger 1".
TEST(FingerprintPageRulesTest, DefaultNameTakesTheFirstFreeNumber) {
    const struct {
        std::set<std::wstring> taken;
        const wchar_t* expected;
    } cases[] = {
        {{}, L"Finger 1"},
        {{L"Finger 2", L"Finger 3"}, L"Finger 1"},
        {{L"Finger 1", L"Finger 2", L"Finger 4"}, L"Finger 3"},
        {{L"finger 1"}, L"Finger 1"}, // exact comparison
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            DefaultFingerprintName(
                L"Finger ", [&](const std::wstring& name) { return c.taken.count(name) > 0; }),
            c.expected);
    }
}

} // namespace
