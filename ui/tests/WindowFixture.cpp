#include "WindowFixture.h"

#include "TestEnvironment.h"
#include "device/CompanionService.h"
#include "platform/Environment.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "sim/SimControl.h"
#include "ui/CPopMSGDailog.h"
#include "ui/PageIds.h"
#include "uilib/CEditUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/ModalHook.h"
#include "uilib/TestDriver.h"

#include <algorithm>
#include <chrono>

namespace ui_test {

namespace {

// The companion service's stand-in, built beside the tests.
std::filesystem::path StandIn() {
    return platform::ExecutableDir() / platform::NativeProgramName(L"KelmoraFpSSDServer.exe");
}

// Another program whose name differs from the service's only in letter case.
constexpr wchar_t kOtherCasedName[] = L"kelmorafpssdserver.exe";

// The processes the tests started, to be collected once they have ended.
std::vector<uint32_t> startedProcesses;

void ReapStartedProcesses() {
    std::erase_if(startedProcesses,
                  [](uint32_t id) { return platform::WaitProcessExit(id, 0).has_value(); });
}

void EndProcessesNamed(std::wstring_view windowsName) {
    const std::wstring name = platform::NativeProgramName(windowsName);
    if (const auto list = platform::ListProcesses())
        for (const auto& process : *list)
            if (process.exeName == name)
                platform::TerminateProcessById(process.id, 1);
}

// Ends the companion service left running when the tests are over.
class CompanionServiceEnd : public ::testing::Environment {
public:
    void TearDown() override {
        EndProcessesNamed(device::kCompanionProcessName);
        EndProcessesNamed(kOtherCasedName);
        for (uint32_t id : startedProcesses)
            platform::WaitProcessExit(id, 10000);
        startedProcesses.clear();
    }
};
::testing::Environment* const companionServiceEnd =
    ::testing::AddGlobalTestEnvironment(new CompanionServiceEnd);

// Records every message in the base's recorder, then delivers it to the window.
class RecordingForwarder : public platform::MessageSink {
public:
    RecordingForwarder(std::shared_ptr<testing_env::RecordingMessageSink> recorder,
                       std::shared_ptr<platform::MessageSink> window)
        : recorder_(std::move(recorder)), window_(std::move(window)) {}
    bool Post(platform::WindowHandle w, uint32_t m, platform::WParam wp,
              platform::LParam lp) override {
        recorder_->Post(w, m, wp, lp);
        return window_ && window_->Post(w, m, wp, lp);
    }
    platform::LParam Send(platform::WindowHandle w, uint32_t m, platform::WParam wp,
                          platform::LParam lp) override {
        recorder_->Send(w, m, wp, lp);
        return window_ ? window_->Send(w, m, wp, lp) : 0;
    }

private:
    std::shared_ptr<testing_env::RecordingMessageSink> recorder_;
    std::shared_ptr<platform::MessageSink> window_;
};

const char* LocaleOf(LanguageCode language) {
    switch (language) {
    case LanguageChinese:
        return "zh_CN";
    case LanguageJapanese:
        return "ja_JP";
    case LanguageGerman:
        return "de_DE";
    case LanguageFrench:
        return "fr_FR";
    case LanguageSpanish:
        return "es_ES";
    case LanguageItalian:
        return "it_IT";
    default:
        return "en_US";
    }
}

} // namespace

void WindowTest::SetUp() {
    if (!InstallProgramSkin())
        GTEST_SKIP() << "this build embeds no skin (resources/skin missing or not built)";
    // A manager left by an earlier test would post to that test's window.
    ReleaseProcessDiskManagerForTests();
    g_unlockFailures = 0;
    modeConfig_ = ReadModeFile();

    simDirBefore_ = platform::GetEnv("KELMORA_SIM_DIR").value_or("");
    const auto windowSink = platform::CurrentMessageSink(); // the library's, installed above
    StandInTest::SetUp();

    // Installed, so that the window never copies the build folder above it; running, as in the
    // field, so that it asks nothing. One service serves every test of the executable (the data
    // root is the executable's); a test that stops it has it back at the next start.
    const auto service = device::CompanionServicePath();
    if (!std::filesystem::exists(service)) {
        std::filesystem::create_directories(service.parent_path());
        std::filesystem::copy_file(StandIn(), service);
    }
    if (ProcessesNamed(device::kCompanionProcessName) == 0)
        StartProcessAs(device::kCompanionProcessName);

    windowClock = std::make_shared<ManualClock>();
    platform::SetClock(windowClock);
    platform::SetMessageSink(std::make_shared<RecordingForwarder>(sink, windowSink));

    uilib::SetModalHook([this](CWindowWnd& window) {
        auto* popup = dynamic_cast<CPopMSGDailog*>(&window);
        if (!popup)
            return;
        Popup seen;
        seen.text = popup->m_pm.FindControl(L"popdlg_msg")->GetText();
        seen.kind = popup->m_pm.FindControl(L"ok")->IsVisible() ? 1 : 0;
        if (popup->m_pm.FindControl(L"popdlg")->IsVisible())
            seen.title = popup->m_pm.FindControl(L"popdlg_tilte")->GetText();
        popups.push_back(seen);
        int answer = 1;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        std::function<void()> steps;
        if (!whileOpen.empty()) {
            steps = std::move(whileOpen.front());
            whileOpen.pop_front();
        }
        const platform::WindowHandle handle = popup->GetHWND();
        if (steps)
            steps();
        if (CWindowWnd::FromHandle(handle) == popup && !popup->IsEnding())
            popup->Close(answer);
    });
}

void WindowTest::TearDown() {
    if (CMainWnd* window = Window())
        delete window; // never closed: no final message
    Settle();
    uilib::SetModalHook({});
    if (uilib::QuitPosted()) {
        uilib::Term(); // clears the quit message, drops the skin
        InstallProgramSkin();
    }
    if (windowClock)
        windowClock->Release();
    ReleaseProcessDiskManagerForTests(); // waits for its workers
    StandInTest::TearDown();
    EnsureUi(); // the library's message sink again
    platform::SetEnv("LANGUAGE", "");
    platform::OverrideUiLanguageId(0);
    ChooseLanguageFile();
    platform::SetEnv("KELMORA_SIM_DIR", simDirBefore_); // later tests see no drive of this one
    // Back to one service and nothing that only looks like it.
    if (ProcessesNamed(kOtherCasedName) > 0 || ProcessesNamed(device::kCompanionProcessName) > 1)
        StopCompanionServices();
    ReapStartedProcesses();
    if (!modeConfig_.empty() && ReadModeFile() != modeConfig_)
        WriteModeFile(modeConfig_);
}

void WindowTest::SetVolume(int drive, uint64_t size, uint64_t used) {
    sim::VolumeSettings settings;
    settings.size = size;
    settings.used = used;
    settings.spaceQueryFails = false;
    StandInTest::SetVolume(drive, settings);
}

void WindowTest::DeliverArrival() {
    platform::SendToWindow(handle_, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    Settle();
}

void WindowTest::DeliverRemoval() {
    platform::SendToWindow(handle_, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0);
    Settle();
}

void WindowTest::StartProcessAs(std::wstring_view windowsName) {
    const auto folder = testing_env::MakeTempDir("running");
    const auto program = folder / platform::NativeProgramName(windowsName);
    std::filesystem::copy_file(StandIn(), program);
    const uint32_t id = platform::StartProcess(program);
    ASSERT_NE(id, 0u);
    startedProcesses.push_back(id);
    const std::wstring name = platform::NativeProgramName(windowsName);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto list = platform::ListProcesses();
            return list && std::any_of(list->begin(), list->end(), [&](const auto& process) {
                       return process.id == id && process.exeName == name;
                   });
        },
        10000));
}

int WindowTest::ProcessesNamed(std::wstring_view windowsName) const {
    const std::wstring name = platform::NativeProgramName(windowsName);
    int count = 0;
    if (const auto list = platform::ListProcesses())
        for (const auto& process : *list)
            count += process.exeName == name ? 1 : 0;
    return count;
}

void WindowTest::StopCompanionServices() {
    EndProcessesNamed(device::kCompanionProcessName);
    EndProcessesNamed(kOtherCasedName);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ProcessesNamed(device::kCompanionProcessName) == 0 &&
                   ProcessesNamed(kOtherCasedName) == 0;
        },
        10000));
}

void WindowTest::UseLanguage(LanguageCode language) {
    // The environment for what this process starts; the override for Windows, whose language
    // does not follow it.
    platform::SetEnv("LANGUAGE", LocaleOf(language));
    platform::OverrideUiLanguageId(platform::LangIdFromLocaleName(LocaleOf(language)));
    ChooseLanguageFile();
}

void WindowTest::UseDisplayMode(bool dark) {
    WriteModeFile(dark ? "[Fields]\nmode=1\n" : "[Fields]\nmode=0\n");
}

CMainWnd& WindowTest::Start() {
    auto* window = new CMainWnd;
    window->Create(nullptr, LookupText(L"AppName"), UI_WNDSTYLE_DIALOG, 0, 0, 0, 900, 600);
    handle_ = window->GetHWND();
    window->ShowWindow(true);
    // The watchdog's update check fails at once; its count starts with its first sleep.
    EXPECT_TRUE(WaitUntil([&] { return windowClock->Sleeping() > 0 || !Window(); }));
    Settle();
    return *window;
}

CMainWnd* WindowTest::Window() const {
    return dynamic_cast<CMainWnd*>(CWindowWnd::FromHandle(handle_));
}

CMainWnd& WindowTest::W() const {
    CMainWnd* window = Window();
    if (!window)
        throw std::logic_error("the window has ended");
    return *window;
}

unsigned WindowTest::Page() const {
    return W().CurrentPage();
}

CControlUI* WindowTest::Control(const wchar_t* name) const {
    CControlUI* control = W().m_pm.FindControl(name);
    EXPECT_NE(control, nullptr) << platform::WideToUtf8(name);
    return control;
}

std::wstring WindowTest::Text(const wchar_t* name) const {
    CControlUI* control = Control(name);
    return control ? control->GetText() : L"";
}

bool WindowTest::Visible(const wchar_t* name) const {
    CControlUI* control = Control(name);
    return control && control->IsVisible();
}

bool WindowTest::Enabled(const wchar_t* name) const {
    CControlUI* control = Control(name);
    return control && control->IsEnabled();
}

void WindowTest::Click(const wchar_t* name) {
    if (CControlUI* control = Control(name)) {
        EXPECT_TRUE(uilib::TestDriver::Click(W(), control))
            << platform::WideToUtf8(name) << " is not shown";
    }
    Settle();
}

void WindowTest::Type(const wchar_t* name, std::wstring_view text) {
    auto* edit = dynamic_cast<CEditUI*>(Control(name));
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    uilib::TestDriver::Type(W(), text);
    Settle();
}

void WindowTest::Type(const wchar_t* name, std::string_view utf8) {
    Type(name, std::wstring_view(platform::Utf8ToWide(utf8)));
}

void WindowTest::PressKey(const wchar_t* name, uint32_t virtualKey) {
    CControlUI* control = Control(name);
    ASSERT_NE(control, nullptr);
    // An edit takes the focus first; other controls get the key where the focus is.
    if (dynamic_cast<CEditUI*>(control))
        control->SetFocus();
    uilib::TestDriver::PressKey(W(), virtualKey);
    Settle();
}

int WindowTest::PopupsWith(const wchar_t* key) const {
    const std::wstring text = LookupText(key);
    int count = 0;
    for (const Popup& popup : popups)
        count += popup.text == text ? 1 : 0;
    return count;
}

void WindowTest::Advance(uint64_t ms) {
    Settle();
    const uint64_t target = windowClock->NowMs() + ms;
    for (;;) {
        const auto next = windowClock->NextWake();
        if (!next || *next > target)
            break;
        windowClock->SetNow(*next);
        Settle();
    }
    windowClock->SetNow(target);
    Settle();
}

bool WindowTest::AdvanceUntil(const std::function<bool()>& condition, uint64_t stepMs,
                              uint64_t limitMs) {
    for (uint64_t passed = 0; passed <= limitMs; passed += stepMs) {
        // The simulated drive keeps real time: give it a moment at each step.
        if (WaitUntil(condition, 5))
            return true;
        Advance(stepMs);
    }
    return condition();
}

bool WindowTest::WaitForReturn(int drive) {
    return WaitUntil([&] { return Drive(drive).Answering(); });
}

bool WindowTest::WaitUntil(const std::function<bool()>& condition, int realMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        uilib::TestDriver::Pump(1);
    }
}

void WindowTest::Settle() {
    // Posted messages, queued calls and due timers first, then until every woken thread sleeps
    // again, then what those threads handed to the window.
    uilib::TestDriver::Pump();
    if (windowClock)
        WaitUntil([&] { return windowClock->Running() == 0; }, 2000);
    uilib::TestDriver::Pump();
}

std::optional<int> WindowTest::QuitCode() {
    uilib::TestDriver::Pump(); // the quit message is queued
    if (!uilib::QuitPosted())
        return std::nullopt;
    return uilib::MessageLoop(); // returns the code at once
}

void WindowTest::EndLikeTheProgram() {
    CMainWnd* left = Window();
    uilib::Term();
    delete left; // the program's process would end here
    InstallProgramSkin();
}

} // namespace ui_test
