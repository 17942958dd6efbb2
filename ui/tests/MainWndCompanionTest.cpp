// The window's companion service check: at start-up with a drive and at each arrival, the user
// is asked only when no process of exactly the service's name runs, and a confirmation starts it.
#include "WindowFixture.h"
#include "device/CompanionService.h"
#include "ui/PageIds.h"

namespace {

struct CompanionCase {
    const char* what;
    const wchar_t* running; // a process of this name, or none
    int answer;
    int asked;
    bool startedAfter;
};

class MainWndCompanionTest : public ui_test::WindowTest,
                             public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(MainWndCompanionTest, AskedAndStartedOnlyWhenTheServiceDoesNotRun) {
    const CompanionCase& c = GetParam();
    StopCompanionServices();
    if (c.running)
        StartProcessAs(c.running);
    Attach();
    answers = {c.answer};
    Start();
    EXPECT_EQ(PopupsWith(L"OtherAlert_NoServer"), c.asked);
    for (const ui_test::Popup& popup : popups) {
        EXPECT_EQ(popup.kind, 0);
        EXPECT_EQ(popup.title, L"");
    }
    EXPECT_EQ(Page(), Page_Home);
    if (c.startedAfter) {
        EXPECT_TRUE(
            WaitUntil([&] { return ProcessesNamed(device::kCompanionProcessName) == 1; }, 10000));
    } else {
        WaitUntil([] { return false; }, 100); // a start would show by now
        EXPECT_EQ(ProcessesNamed(device::kCompanionProcessName),
                  c.running == device::kCompanionProcessName ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Service, MainWndCompanionTest,
    ::testing::Values(CompanionCase{"running", device::kCompanionProcessName, 1, 0, false},
                      CompanionCase{"stopped_confirmed", nullptr, 1, 1, true},
                      CompanionCase{"stopped_declined", nullptr, 0, 1, false},
                      CompanionCase{"other_case_runs", L"kelmorafpssdserver.exe", 0, 1, false}),
    [](const ::testing::TestParamInfo<CompanionCase>& info) { return info.param.what; });

TEST_F(MainWndCompanionTest, ADeclinedStartIsAskedAgainAtTheNextArrival) {
    StopCompanionServices();
    const int drive = Attach();
    answers = {0};
    Start();
    EXPECT_EQ(PopupsWith(L"OtherAlert_NoServer"), 1);
    Detach(drive);
    DeliverRemoval();
    EXPECT_EQ(PopupsWith(L"OtherAlert_NoServer"), 1) << "nothing to work with, nothing asked";
    answers = {0};
    Plug(drive);
    DeliverArrival();
    EXPECT_EQ(PopupsWith(L"OtherAlert_NoServer"), 2);
}

} // namespace
