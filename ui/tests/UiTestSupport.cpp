#include "UiTestSupport.h"

#include "ShotComposite.h"
#include "TestEnvironment.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "shell/Language.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/TestDriver.h"
#ifdef _WIN32
#include "ui/win32/ProgramSystemWin32.h"

#include <windows.h>
#else
#include "ui/ProgramResources.h"
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace ui_test {

namespace {

std::filesystem::path ModeFile() {
    return platform::ExecutableDir() / "language" / "ModeConfig.ini";
}

// Windows that end save their display mode beside the executable, into the file the build
// ships: the run starts from the source's copy (a killed run may have left the file changed)
// and leaves that behind.
class ShippedModeFileGuard : public ::testing::Environment {
public:
    void SetUp() override {
        kept_ = testing_env::ReadFile(std::filesystem::path(KELMORA_SOURCE_DIR) / "resources" /
                                      "language" / "ModeConfig.ini");
        if (kept_.empty())
            kept_ = ReadModeFile();
        else
            WriteModeFile(kept_);
    }
    void TearDown() override {
        if (!kept_.empty())
            WriteModeFile(kept_);
    }

private:
    std::string kept_;
};
[[maybe_unused]] ::testing::Environment* const kModeFileGuard =
    ::testing::AddGlobalTestEnvironment(new ShippedModeFileGuard);
} // namespace

// Windows reads and writes it through the profile functions, whose cache (Wine's at least)
// writes changes out later and is checked by the file's time, which a write of the test may
// share with the program's: written out and dropped before the file is used directly.
void FlushProfileCache() {
#ifdef _WIN32
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, ModeFile().c_str());
#endif
}

void WriteModeFile(const std::string& bytes) {
    FlushProfileCache();
    std::ofstream(ModeFile(), std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadModeFile() {
    FlushProfileCache();
    return testing_env::ReadFile(ModeFile());
}

std::optional<std::string> ProgramResource(int id, const char* type) {
#ifdef _WIN32
    return LoadModuleResource(nullptr, id, type);
#else
    return LoadProgramResource(id, type);
#endif
}

void EnsureUi() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    uilib::StartUi(argc, argv);
    ChooseLanguageFile();
    // Every window's start-up update check is refused at once instead of going out.
    static const bool localUpdateHost = [] {
        platform::SetEnv("KELMORA_UPDATE_HOST", "127.0.0.1:1");
        return true;
    }();
    (void)localUpdateHost;
}

bool InstallProgramSkin() {
    EnsureUi();
    static const auto skin = ProgramResource(151, "ZIPRES");
    return skin && uilib::SetResourceZip(skin->data(), skin->size());
}

void SaveShot(CWindowWnd& window, const char* name, CWindowWnd* over) {
    const auto dir = platform::GetEnv("KELMORA_SHOTS_DIR");
    if (!dir || dir->empty())
        return;
    const std::string file = *dir + "/" + name + ".png";
    std::error_code error;
    std::filesystem::create_directories(platform::Utf8ToPath(*dir), error);
    EXPECT_TRUE(uilib::TestDriver::Grab(window, file)) << file;
    if (!over)
        return;
    // The pop-up drawn where it lies over the window's client area.
    const std::string popup = file + ".over.png";
    if (!uilib::TestDriver::Grab(*over, popup))
        return;
    const UiRect at = over->GetNative()->ClientScreenRect();
    const UiRect base = window.GetNative()->ClientScreenRect();
    EXPECT_TRUE(DrawPictureOver(file, popup, at.x - base.x, at.y - base.y)) << file;
    std::filesystem::remove(platform::Utf8ToPath(popup), error);
}

void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do
        uilib::TestDriver::Pump(1);
    while (std::chrono::steady_clock::now() < end);
}

} // namespace ui_test
