#pragma once
// What the window tests share: the library with the program's own skin, and a little patience.
#include "uilib/CWindowWnd.h"

#include <optional>
#include <string>

namespace ui_test {

// The program's embedded resource `id` of `type` (the skin, the fonts, the icon).
std::optional<std::string> ProgramResource(int id, const char* type);
// Writes the display-mode file beside the program ("ModeConfig.ini" in "language") as these
// bytes, so that the program's next reading sees them.
void WriteModeFile(const std::string& bytes);
// Its bytes, with what the program wrote to it through the profile functions.
std::string ReadModeFile();
// The application object and the library (once).
void EnsureUi();
// Installs the skin embedded in the program; false when the build has none.
bool InstallProgramSkin();
// Lets queued events run for `ms` of real time.
void Pump(int ms = 20);
// Writes `window` (and the pop-up `over` it, where given) to "<name>.png" in the folder named
// by KELMORA_SHOTS_DIR, so that a person can look at states only a test reaches; nothing
// without that variable.
void SaveShot(CWindowWnd& window, const char* name, CWindowWnd* over = nullptr);

} // namespace ui_test

#define REQUIRE_PROGRAM_SKIN()                                                                     \
    do {                                                                                           \
        if (!ui_test::InstallProgramSkin())                                                        \
            GTEST_SKIP() << "this build embeds no skin (resources/skin missing or not built)";     \
    } while (0)
