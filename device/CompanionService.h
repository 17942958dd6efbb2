#pragma once
// The companion service KelmoraFpSSDServer, a program outside this product that is expected to
// run beside the main window: the window only makes sure it is installed and running. Called on
// the window's thread; every failure is silent (the check runs again at the next drive arrival).
//
// The paths are the shipped product's Windows paths; on other systems they map through the
// platform layer (data root, program names without ".exe").
#include "platform/Paths.h"

#include <filesystem>
#include <functional>

namespace device {

inline constexpr wchar_t kCompanionServiceProgram[] =
    L"C:\\ProgramData\\ZEMO VEVUV SSD\\Kelmora\\service\\KelmoraFpSSDServer.exe";
inline constexpr wchar_t kCompanionProcessName[] = L"KelmoraFpSSDServer.exe";
// Where the package is copied when the service program is missing.
inline constexpr wchar_t kCompanionCopyTarget[] = L"C:\\ProgramData\\Trelvane\\KelmoraSSD";

// The service program as this system names it.
std::filesystem::path CompanionServicePath();

// True when the service program exists and can be opened for reading.
bool IsServiceInstalled();

// True when a process of exactly the service's executable name runs (letter case included).
bool IsServiceRunning();

// With the service program absent, copies everything in the folder above `programFolder` (the
// main program's own folder) into the copy target, creating folders and overwriting files
// without asking. True when the program was there or the whole copy succeeded.
bool InstallCompanionFiles(const std::filesystem::path& programFolder = platform::ExecutableDir());

// Asks the user whether to start the missing service: shows the popup with the text of
// "OtherAlert_NoServer" (confirm and cancel) and returns 1 for confirm, 0 for cancel.
using AskToStartService = std::function<int()>;

// Nothing when the service runs. Otherwise installs its files (the outcome does not matter: the
// user is asked either way), asks, and on confirmation starts the service program on the
// interactive user's desktop.
void EnsureCompanionService(const AskToStartService& ask,
                            const std::filesystem::path& programFolder = platform::ExecutableDir());

} // namespace device
