// The entry of KelmoraFp through its system seam: the order of start-up, the second instance,
// a missing font, a missing skin; and the real single-instance mutex and raise channel.
#include "TestEnvironment.h"
#include "UiTestSupport.h"
#include "platform/TextCodec.h"
#include "shell/KelmoraFpMain.h"
#include "shell/Language.h"
#include "ui/CMainWnd.h"
#include "ui/PageIds.h"
#include "uilib/CTabLayoutUI.h"
#include "uilib/ModalHook.h"
#include "uilib/TestDriver.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

#ifndef _WIN32
#include "ui/InstanceMutex.h"
#include "ui/ProgramSystem.h"
#include "ui/SecondStartChannel.h"

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Records every call; resources come from the program unless taken away.
class FakeSystem : public KelmoraFpSystem {
public:
    // Each override appends one line to `log` that names the call and its arguments, such as
    // "topmost MainWnd " plus the title. The tests compare these lines as exact strings and check
    // their order.
    void MakeWindowTopmost(std::wstring_view cls, std::wstring_view title) override {
        log.push_back(L"topmost " + std::wstring(cls) + L" " + std::wstring(title));
    }
    void RaiseWindow(std::wstring_view cls, std::wstring_view title) override {
        log.push_back(L"raise " + std::wstring(cls) + L" " + std::wstring(title));
    }
    // Returns whatever the test set in `mutex` (Created unless changed), so one fake stands for a
    // first start, a second start or a failing mutex.
    MutexResult CreateInstanceMutex(std::wstring_view name) override {
        log.push_back(L"mutex " + std::wstring(name));
        return mutex;
    }
    void ListenForSecondStart(void*) override { log.push_back(L"listen"); }
    // With comWorks false the start ends before any resource is asked for, as
    // WhatEndsTheStartSilently checks.
    bool InitializeCom() override {
        log.push_back(L"com");
        return comWorks;
    }
    void UninitializeCom() override { log.push_back(L"uncom"); }
    // Ids in `missing` come back empty. Id 151 with skinIsGarbage gives bytes that are not a zip.
    // Every other id gives the program's real embedded resource, so the real skin and fonts load.
    std::optional<std::string> LoadResource(int id, const char* type) override {
        log.push_back(L"resource " + std::to_wstring(id));
        if (missing.count(id))
            return std::nullopt;
        if (id == 151 && skinIsGarbage)
            return std::string("not a zip");
        return ui_test::ProgramResource(id, type);
    }
    // Message boxes are recorded as text and caption pairs instead of being shown, so no run waits
    // on one.
    void ShowMessageBox(std::wstring_view text, std::wstring_view caption) override {
        boxes.push_back({std::wstring(text), std::wstring(caption)});
    }

    bool Logged(const std::wstring& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    // An absent entry gives log.size(). An order check with an absent earlier entry therefore
    // fails, but an absent last entry would still compare greater, which is why the first test
    // checks uncom separately.
    size_t IndexOf(const std::wstring& entry) const {
        return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }

    MutexResult mutex = MutexResult::Created;
    bool comWorks = true;
    bool skinIsGarbage = false;
    // These are resource ids that LoadResource reports as absent.
    std::set<int> missing;
    std::vector<std::wstring> log;
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PROGRAM_SKIN();
        // The main window, when it opens, is looked at and closed as a user would.
        uilib::SetModalHook([this](CWindowWnd& window) {
            // The hook runs for every modal window, but only the main window is handled. It
            // records the current page, the disconnected title and the window title, then closes
            // the window with 1 so the entry's message loop returns without a user.
            auto* main = dynamic_cast<CMainWnd*>(&window);
            if (!main)
                return;
            ++windowsShown;
            auto* tab = dynamic_cast<CTabLayoutUI*>(main->m_pm.FindControl(L"TabMain"));
            shownPage = tab ? tab->GetCurSel() : -1;
            disconnectedTitle = main->m_pm.FindControl(L"disconnected_title")->GetText();
            windowTitle = uilib::TestDriver::Title(*main);
            main->Close(1);
        });
    }
    // Clearing the hook keeps it, and the `this` it captures, from reaching windows of later
    // tests.
    void TearDown() override {
        uilib::SetModalHook({});
        ui_test::InstallProgramSkin(); // the entry's teardown dropped it
    }

    // The arguments are static, so the entry is given storage that outlives the call and stays the
    // same on every run.
    int Run(FakeSystem& system) {
        static int argc = 1;
        static char name[] = "KelmoraFp";
        static char* argv[] = {name, nullptr};
        return KelmoraFpMain(system, argc, argv);
    }

    int windowsShown = 0;
    int shownPage = -1;
    std::wstring disconnectedTitle;
    std::wstring windowTitle;
};

TEST_F(StartupTest, FirstStartRunsInOrderAndShowsTheDisconnectedPage) {
    FakeSystem system;
    EXPECT_EQ(Run(system), 0);
    const std::wstring appName = LookupText(L"AppName");
    ASSERT_FALSE(appName.empty());
    // Only the order of neighbouring pairs is checked, so other calls may come between them. The
    // expected order is: topmost, mutex, COM, skin 151, resources 145 then 158, listen, and uncom
    // last.
    const std::vector<std::wstring> expectedOrder = {L"topmost MainWnd " + appName,
                                                     L"mutex KelmoraFp",
                                                     L"com",
                                                     L"resource 151",
                                                     L"resource 145",
                                                     L"resource 158",
                                                     L"listen",
                                                     L"uncom"};
    for (size_t i = 0; i + 1 < expectedOrder.size(); ++i)
        EXPECT_LT(system.IndexOf(expectedOrder[i]), system.IndexOf(expectedOrder[i + 1]))
            << platform::WideToUtf8(expectedOrder[i]);
    EXPECT_TRUE(system.Logged(L"uncom"));
    EXPECT_TRUE(system.boxes.empty());
    EXPECT_EQ(windowsShown, 1);
    // With no device present, the window opens on the disconnected page.
    EXPECT_EQ(shownPage, static_cast<int>(Page_Disconnected));
    EXPECT_EQ(disconnectedTitle, LookupText(L"Other_DisConnect_Title"));
    EXPECT_EQ(windowTitle, appName);
}

TEST_F(StartupTest, AMissingFontIsReportedOnceAndTheWindowStillOpens) {
    FakeSystem system;
    // Only resource 147 is missing. The run must show exactly one box, with that text and an empty
    // caption, and still open the window.
    system.missing = {147};
    EXPECT_EQ(Run(system), 0);
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].first, L"加载内存字体错误");
    EXPECT_EQ(system.boxes[0].second, L"");
    EXPECT_TRUE(system.Logged(L"resource 145"));
    EXPECT_TRUE(system.Logged(L"resource 146"));
    EXPECT_TRUE(system.Logged(L"resource 147"));
    // None of the listed resources after 147 may be asked for: loading stops at the missing one,
    // and the start still goes on.
    for (int later : {148, 153, 154, 155, 156, 157, 158})
        EXPECT_FALSE(system.Logged(L"resource " + std::to_wstring(later))) << later;
    EXPECT_EQ(windowsShown, 1);
}

TEST_F(StartupTest, SecondStartRaisesTheFirstWindowAndEndsAtOnce) {
    FakeSystem system;
    system.mutex = KelmoraFpSystem::MutexResult::AlreadyExists;
    EXPECT_EQ(Run(system), 0);
    const std::wstring appName = LookupText(L"AppName");
    // The whole log must be exactly these three calls. COM, resources and the window are never
    // reached, and the first instance is raised by its window class and title.
    EXPECT_EQ(system.log,
              (std::vector<std::wstring>{L"topmost MainWnd " + appName, L"mutex KelmoraFp",
                                         L"raise KelmoraFp " + appName}));
    EXPECT_EQ(windowsShown, 0);
}

TEST_F(StartupTest, WhatEndsTheStartSilently) {
    const struct {
        const char* what;
        bool comWorks;
        bool skinMissing;
        bool skinIsGarbage;
    } cases[] = {
        {"COM fails", false, false, false},
        {"no skin resource", true, true, false},
        {"skin is not a zip", true, false, true},
    };
    // Each case gets a fresh FakeSystem, but windowsShown belongs to the fixture and is never
    // reset, so every case asserts that it is still 0.
    for (const auto& c : cases) {
        FakeSystem system;
        system.comWorks = c.comWorks;
        if (c.skinMissing)
            system.missing = {151};
        system.skinIsGarbage = c.skinIsGarbage;
        EXPECT_EQ(Run(system), 0) << c.what;
        EXPECT_EQ(windowsShown, 0) << c.what;
        EXPECT_FALSE(system.Logged(L"resource 145")) << c.what << ": no fonts";
        EXPECT_TRUE(system.boxes.empty()) << c.what;
        // The skin is put back between cases, because each run drops it.
        ui_test::InstallProgramSkin();
    }
}

// Failed is treated like Created: the start carries on and the window opens once.
TEST_F(StartupTest, AFailingMutexRunsAsTheFirstInstance) {
    FakeSystem system;
    system.mutex = KelmoraFpSystem::MutexResult::Failed;
    EXPECT_EQ(Run(system), 0);
    EXPECT_EQ(windowsShown, 1);
}

// The single instance as this system keeps it: a lock file and a local socket (the Windows
// mutex and window search are tested in ui/win32/tests).
#ifndef _WIN32
TEST(InstanceMutexTest, HeldUntilReleasedEvenAcrossProcesses) {
    // A fresh folder for the lock files, so no other run's instance can interfere.
    const auto folder = testing_env::MakeTempDir("mutex");
    {
        // In one process, a second object with the same name finds the lock held, while a
        // different name is independent. Leaving the scope frees all three, so the child below can
        // take it.
        InstanceMutex first(L"KelmoraFp", folder);
        EXPECT_EQ(first.Create(), InstanceMutex::Result::Created);
        InstanceMutex second(L"KelmoraFp", folder);
        EXPECT_EQ(second.Create(), InstanceMutex::Result::AlreadyExists);
        InstanceMutex other(L"Other", folder);
        EXPECT_EQ(other.Create(), InstanceMutex::Result::Created);
    }
    // A process that dies holding it (no clean-up of its own) leaves it free.
    int toParent[2];
    // toParent carries the child's result. toChild keeps the child alive until the parent has
    // checked the lock from its side.
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The object is never deleted, so no destructor frees the lock, and _exit runs no
        // clean-up. Only the child's death can free the lock.
        auto* held = new InstanceMutex(L"KelmoraFp", folder);
        const char result = held->Create() == InstanceMutex::Result::Created ? 'y' : 'n';
        (void)!write(toParent[1], &result, 1);
        char wait;
        (void)!read(toChild[0], &wait, 1); // until the parent has looked
        _exit(0);
    }
    char result = 0;
    // Blocks until the child has tried the lock, so the check below sees it held.
    ASSERT_EQ(read(toParent[0], &result, 1), 1);
    EXPECT_EQ(result, 'y');
    {
        InstanceMutex whileHeld(L"KelmoraFp", folder);
        EXPECT_EQ(whileHeld.Create(), InstanceMutex::Result::AlreadyExists);
    }
    (void)!write(toChild[1], "x", 1);
    int status = 0;
    // Waiting for the child to be gone makes sure it is the child's death that freed the lock
    // before the last check.
    waitpid(child, &status, 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
    InstanceMutex afterDeath(L"KelmoraFp", folder);
    EXPECT_EQ(afterDeath.Create(), InstanceMutex::Result::Created);
}

TEST(SecondStartTest, ASecondStartRaisesTheFirstInstancesWindow) {
    if (!ui_test::InstallProgramSkin())
        GTEST_SKIP() << "this build embeds no skin";
    const auto folder = testing_env::MakeTempDir("instance");
    // The window starts minimised, so a raise shows as it no longer being minimised.
    CMainWnd* window = new CMainWnd;
    window->Create(nullptr, L"main", UI_WNDSTYLE_DIALOG, 0);
    window->Minimize();

    // Two ProgramSystem objects on one folder stand for two starts of the program.
    ProgramSystem first(folder);
    ASSERT_EQ(first.CreateInstanceMutex(L"KelmoraFp"), KelmoraFpSystem::MutexResult::Created);
    first.ListenForSecondStart(window->GetHWND());

    ProgramSystem second(folder);
    EXPECT_EQ(second.CreateInstanceMutex(L"KelmoraFp"),
              KelmoraFpSystem::MutexResult::AlreadyExists);
    // The knock runs on its own thread and is joined. The loop then pumps events, up to 200 rounds
    // of 10 ms, until the window is no longer minimised.
    std::thread knock([&] { second.RaiseWindow(L"KelmoraFp", L""); });
    knock.join();
    for (int i = 0; i < 200 && uilib::TestDriver::IsMinimized(*window); ++i)
        ui_test::Pump(10);
    EXPECT_FALSE(uilib::TestDriver::IsMinimized(*window));
    EXPECT_TRUE(window->GetNative()->IsVisible());
    delete window;

    // Nobody listening: the knock fails quietly.
    EXPECT_FALSE(SecondStartChannel(folder / "nobody.socket").Knock());
}
#endif

} // namespace
