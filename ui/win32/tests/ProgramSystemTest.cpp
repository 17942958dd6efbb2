// The program's Windows services: its resources (data, the group icon as an .ico file), the
// instance mutex, and the windows it finds by class.
#include "platform/testing/TestEnvironment.h"
#include "ui/win32/ProgramSystemWin32.h"

#include <windows.h>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Reads a little-endian 16-bit value from the two bytes at `at`: the bytes 16 00 give 22. The
// caller makes sure both bytes exist.
uint16_t Le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

// The low half comes first, so the bytes 16 00 00 00 give 22.
uint32_t Le32(const std::string& s, size_t at) {
    return Le16(s, at) | (uint32_t(Le16(s, at + 2)) << 16);
}

} // namespace

// Resource 151 must match the test data file byte for byte, while an id that does not exist and a
// type that is not there both give nullopt.
TEST(ProgramSystemTest, ResourcesComeAsTheirFilesWere) {
    ProgramSystem system;
    const auto data = system.LoadResource(151, "ZIPRES");
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, testing_env::ReadFile(KELMORA_TEST_DATA));
    EXPECT_FALSE(system.LoadResource(152, "ZIPRES"));
    EXPECT_FALSE(system.LoadResource(145, "OTF"));
#ifdef KELMORA_TEST_ICON
    // An .ico file has a 6-byte header (type at 2, image count at 4) and then one 16-byte entry
    // per image, with the image size at entry+8 and its offset at entry+12. With one image, the
    // data starts at 6 + 16 = 22. The size check also covers the 8-byte PNG signature.
    auto icon = system.LoadResource(115, "ICON");
    ASSERT_TRUE(icon);
    ASSERT_GE(icon->size(), 22u + 8);
    EXPECT_EQ(Le16(*icon, 2), 1) << "an icon file";
    ASSERT_EQ(Le16(*icon, 4), 1);
    EXPECT_EQ(Le32(*icon, 6 + 12), 22u) << "the image right after the directory";
    EXPECT_EQ(Le32(*icon, 6 + 8), icon->size() - 22);
    EXPECT_EQ(icon->substr(22, 4), "\x89PNG");
    // TRUE asks for an icon rather than a cursor; 0x00030000 is the format version this call
    // expects.
    HICON loaded = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(icon->data() + 22),
                                            static_cast<DWORD>(icon->size() - 22), TRUE, 0x00030000,
                                            0, 0, LR_DEFAULTCOLOR);
    EXPECT_NE(loaded, nullptr) << "Windows reads what the window is given";
    if (loaded)
        DestroyIcon(loaded);
#endif
}

TEST(ProgramSystemTest, TheSecondMutexOfANameFindsTheFirst) {
    ProgramSystem first, second;
    // Adding the process id keeps the name apart from other processes running the same test.
    const std::wstring name = L"KelmoraFpTest-" + std::to_wstring(GetCurrentProcessId());
    EXPECT_EQ(first.CreateInstanceMutex(name), KelmoraFpSystem::MutexResult::Created);
    // The first object still holds its mutex, so a second one of the same name reports that it
    // already exists.
    EXPECT_EQ(second.CreateInstanceMutex(name), KelmoraFpSystem::MutexResult::AlreadyExists);
}

TEST(ProgramSystemTest, TheFirstInstancesWindowIsFoundByClassAndRaised) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelmoraFpTestClass";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Kelmora", WS_POPUP, 0, 0, 50, 50, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_MINIMIZE);
    ProgramSystem system;
    // The title does not match, so the minimized window must stay iconic: finding it takes both
    // the class and the title.
    system.RaiseWindow(L"KelmoraFpTestClass", L"Other title");
    EXPECT_TRUE(IsIconic(window)) << "the title must match too";
    system.RaiseWindow(L"KelmoraFpTestClass", L"Kelmora");
    EXPECT_FALSE(IsIconic(window));
    system.MakeWindowTopmost(L"KelmoraFpTestClass", L"Kelmora");
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DestroyWindow(window);
}
