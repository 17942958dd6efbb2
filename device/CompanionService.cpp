/*
 * Locates, checks, installs and starts the companion service program. EnsureCompanionService
 * drives the flow: a running process with the native name ends it. Otherwise the package is copied
 * only when the program file cannot be opened, and the program is launched only when the ask
 * callback returns 1.
 */
#include "device/CompanionService.h"

#include "platform/FileOps.h"
#include "platform/Process.h"

#include <fstream>
#include <system_error>

namespace device {

namespace fs = std::filesystem;

fs::path CompanionServicePath() {
    const fs::path windowsPath = platform::MapProgramDataPath(kCompanionServiceProgram);
    // Only the file name goes through NativeProgramName; the folder keeps its mapped data-root
    // location.
    return windowsPath.parent_path() /
           platform::NativeProgramName(windowsPath.filename().wstring());
}

bool IsServiceInstalled() {
    const fs::path program = CompanionServicePath();
    std::error_code ec;
    // POSIX opens a folder for reading too; Windows does not.
    if (fs::is_directory(program, ec))
        return false;
    return std::ifstream(program, std::ios::binary).is_open();
}

bool IsServiceRunning() {
    const std::wstring name = platform::NativeProgramName(kCompanionProcessName);
    const auto processes = platform::ListProcesses();
    // A failed process listing counts as not running, so the caller goes on to install and ask.
    if (!processes)
        return false;
    for (const auto& process : *processes)
        if (process.exeName == name)
            return true;
    return false;
}

bool InstallCompanionFiles(const fs::path& programFolder) {
    if (IsServiceInstalled())
        return true;
    return platform::ShellCopyFolderContents(programFolder / "..",
                                             platform::MapProgramDataPath(kCompanionCopyTarget));
}

void EnsureCompanionService(const AskToStartService& ask, const fs::path& programFolder) {
    if (IsServiceRunning())
        return;
    InstallCompanionFiles(programFolder);
    if (ask && ask() == 1)
        platform::LaunchOnUserDesktop(CompanionServicePath());
}

} // namespace device
