// The desktop's services on Windows: the clipboard in both forms, work queued on the UI thread
// in order, the folder dialog's start and its hook.
#include "uilib/win32/WinHeaders.h"

#include "uilib/win32/Desktop.h"
#include "uilib/win32/TestDriver.h"
#include "uilib/win32/Win32Surface.h"

#include <gtest/gtest.h>
#include <thread>

// One call with wide text serves both kinds of reader: CF_TEXT gives the same characters as narrow
// bytes, and GetClipboardText reads them back wide.
TEST(DesktopTest, TheClipboardHoldsTheTextForAnsiAndUnicodeReaders) {
    ASSERT_TRUE(uilib::SetClipboardText(L"Kelmora 42"));
    // The locked pointer is read before CloseClipboard, because the handle belongs to the
    // clipboard and is only used while it is open.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE ansi = GetClipboardData(CF_TEXT);
    ASSERT_NE(ansi, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)), "Kelmora 42");
    GlobalUnlock(ansi);
    CloseClipboard();
    EXPECT_EQ(uilib::GetClipboardText(), L"Kelmora 42");
}

// This thread installs the surface and pumps its messages, so posted work must run here; the
// worker checks that it is not this thread.
TEST(DesktopTest, WorkFromOtherThreadsRunsOnTheUiThreadInOrder) {
    uilib::win32::Win32Surface::Install();
    const DWORD ui = GetCurrentThreadId();
    std::vector<int> order;
    DWORD ranOn = 0;
    std::thread worker([&] {
        EXPECT_FALSE(uilib::IsUiThread());
        uilib::PostToUiThread([&] { order.push_back(1); });
        uilib::PostToUiThread([&] { order.push_back(2); });
        // This call comes after the two posts, and the expected order 1, 2, 3 means it does not
        // overtake work already queued.
        uilib::RunOnUiThread([&] {
            order.push_back(3);
            ranOn = GetCurrentThreadId();
        });
    });
    // The join waits until all three items have run. If RunOnUiThread waits for its work, joining
    // before pumping would never return.
    while (order.size() < 3)
        uilib::win32::TestDriver::Pump(5);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ranOn, ui);
}

TEST(DesktopTest, TheFolderDialogStartsInAFolderThatExistsAndHooksStandIn) {
    const std::wstring start = uilib::FolderDialogStart();
    const DWORD attributes = GetFileAttributesW(start.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // ChooseFolder returns the hook's answer for the given title. Each hook is reset to an empty
    // function afterwards so it does not outlive this test.
    uilib::SetChooseFolderHook([](std::wstring_view title) {
        return std::optional<std::wstring>(std::wstring(title) + L"-chosen");
    });
    EXPECT_EQ(uilib::ChooseFolder(nullptr, L"Save to"), L"Save to-chosen");
    uilib::SetChooseFolderHook({});
    uilib::SetOpenUrlHook([](std::wstring_view url) { return url == L"https://example.org"; });
    EXPECT_TRUE(uilib::OpenUrl(L"https://example.org"));
    uilib::SetOpenUrlHook({});
}
