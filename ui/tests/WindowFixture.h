#pragma once
// The shared stand-in fixture with the real main window on top: the window from the program's
// skin, offscreen, over the process's drive manager and the simulated drives, on a clock the
// test moves (in place of the base's virtual clock, whose sleeps would run the window's 32 s in
// a moment). Messages to the window are recorded by the base's recorder and delivered. Every
// popup is recorded and answered; controls are read and driven by name; waits are on
// conditions, bounded in real time.
#include "ManualClock.h"
#include "StandInTest.h"
#include "UiTestSupport.h"
#include "shell/Language.h"
#include "ui/CMainWnd.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui_test {

struct Popup {
    std::wstring text;
    int kind = 0; // 0 cancel and confirm, 1 one OK button
    std::wstring title;
};

class WindowTest : public standin_testing::StandInTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- Simulated drives: the base's, and ------------------------------------------------------
    // the figures of an open drive's volume;
    void SetVolume(int drive, uint64_t size, uint64_t used);
    using StandInTest::SetVolume;
    // what the system broadcasts when volumes come and go.
    void DeliverArrival();
    void DeliverRemoval();

    // --- The companion service (a copy of the stand-in, installed in the data root) -----------
    // SetUp makes sure it runs, so that the window finds it; these stop it or start another.
    void StopCompanionServices();
    // Starts a copy of the stand-in under this Windows name and waits until it is listed.
    void StartProcessAs(std::wstring_view windowsName);
    // Processes of exactly this Windows name (of this test's data root).
    int ProcessesNamed(std::wstring_view windowsName) const;

    // --- The window ----------------------------------------------------------------------------
    // Before Start: the language of the program's texts (as the user's system would choose it).
    void UseLanguage(LanguageCode language);
    // Before Start: the display mode the window reads at start-up.
    void UseDisplayMode(bool dark);
    // Creates and shows the window as the program does, and lets its start-up settle.
    CMainWnd& Start();
    // The window; null once it has ended.
    CMainWnd* Window() const;
    CMainWnd& W() const;
    platform::WindowHandle Handle() const { return handle_; }
    unsigned Page() const;

    CControlUI* Control(const wchar_t* name) const;
    std::wstring Text(const wchar_t* name) const;
    bool Visible(const wchar_t* name) const;
    bool Enabled(const wchar_t* name) const;
    void Click(const wchar_t* name);
    // Types `text` (UTF-8 or wide) into edit `name`, which takes the focus first.
    void Type(const wchar_t* name, std::wstring_view text);
    void Type(const wchar_t* name, std::string_view utf8);
    // A key (a Windows virtual-key code) pressed with the focus on `name` (an edit takes it).
    void PressKey(const wchar_t* name, uint32_t virtualKey);

    // --- Popups --------------------------------------------------------------------------------
    // Answers for the next popups, in order; a popup without one is confirmed (1).
    std::deque<int> answers;
    // What a person does while the next popups are up, before answering them (each runs in its
    // popup's own loop), in order; an empty entry answers at once. A popup that the steps ended
    // keeps the answer it was given by its end.
    std::deque<std::function<void()>> whileOpen;
    std::vector<Popup> popups;
    // The popups with the text of this key.
    int PopupsWith(const wchar_t* key) const;

    // --- Time ----------------------------------------------------------------------------------
    // Moves the clock forward in the steps of the sleeps it passes, letting each woken thread
    // (and the window's thread) run to its next sleep before going on.
    void Advance(uint64_t ms);
    // Moves the clock in steps of `stepMs` until `condition` holds; false after `limitMs` of the
    // clock.
    bool AdvanceUntil(const std::function<bool()>& condition, uint64_t stepMs = 200,
                      uint64_t limitMs = 60000);
    // Pumps the window's thread until `condition` holds; false after `realMs` of real time.
    bool WaitUntil(const std::function<bool()>& condition, int realMs = 5000);
    // Waits until the drive is back on the bus, pumping the window's thread meanwhile.
    bool WaitForReturn(int drive = 0);
    // Lets woken threads run to their next sleep, pumping the window's thread meanwhile (its
    // posted messages and the window timers due on the clock included).
    void Settle();
    // The code of the quit message once one was posted.
    std::optional<int> QuitCode();
    // What the program does once its loop has ended: the library's end, which removes the
    // windows left without their final message.
    void EndLikeTheProgram();

    // The program's clock in these tests.
    std::shared_ptr<ManualClock> windowClock;

private:
    platform::WindowHandle handle_ = nullptr;
    std::string modeConfig_;
    std::string simDirBefore_;
};

} // namespace ui_test
