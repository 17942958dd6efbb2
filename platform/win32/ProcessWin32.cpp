// Processes on Windows: tool-help snapshots, OpenProcess/TerminateProcess, token privileges.
#include "platform/Clock.h"
#include "platform/Process.h"

#include <map>
#include <mutex>
#include <windows.h>

// After windows.h, which they rely on.
#include <shellapi.h>
#include <tlhelp32.h>
#include <userenv.h>

namespace platform {
namespace {

// The rights the process is opened with before it is terminated: terminate (0x1), create
// thread (0x2), memory operation (0x8), memory write (0x20), query information (0x400).
constexpr DWORD kTerminateAccess = 0x42B;
// CreateProcess refuses programs whose manifest asks for administrator rights with this error
// (missing from MinGW's headers).
constexpr DWORD kErrorElevationRequired = 740;
// CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS
constexpr DWORD kUserDesktopCreationFlags = 0x430;

// Handles of the processes StartProcess started, kept until they have been waited for, so that
// their exit codes stay readable.
std::mutex startedMutex;
// Keyed by process id. Remember inserts an entry; WaitProcessExit erases and closes it once it has
// read that process's exit code.
std::map<uint32_t, HANDLE> startedProcesses;

// One command-line word, quoted so that the C runtime's parser gives it back unchanged.
void AppendQuoted(std::wstring& line, std::wstring_view word) {
    // A non-empty word without blanks or quotes goes in as it is. An empty word still becomes ""
    // so that it stays an argument.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        line += word;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// A process id can be reused by a later process, so a handle still stored under it is closed
// before being replaced and does not leak.
uint32_t Remember(HANDLE process) {
    const uint32_t id = GetProcessId(process);
    std::lock_guard lock(startedMutex);
    if (auto old = startedProcesses.find(id); old != startedProcesses.end())
        CloseHandle(old->second);
    startedProcesses[id] = process;
    return id;
}

} // namespace

// Returns nullopt only when the snapshot cannot be taken. Otherwise each entry gives its id and
// executable name, in snapshot order.
std::optional<std::vector<ProcessEntry>> ListProcesses() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<ProcessEntry> list;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        list.push_back({entry.th32ProcessID, entry.szExeFile});
    CloseHandle(snapshot);
    return list;
}

std::wstring NativeProgramName(std::wstring_view windowsName) {
    return std::wstring(windowsName);
}

// A result equal to the buffer size means the path was cut off, so the buffer doubles (260, 520,
// ...) until the path fits. A zero result returns an empty path.
std::filesystem::path OwnExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// CannotOpen when the process cannot be opened with these rights, including when no process has
// this id. Failed when opening worked but termination did not.
TerminateResult TerminateProcessById(uint32_t id, uint32_t exitCode) {
    HANDLE process = OpenProcess(kTerminateAccess, FALSE, id);
    if (!process)
        return TerminateResult::CannotOpen;
    const BOOL ended = TerminateProcess(process, exitCode);
    CloseHandle(process);
    return ended ? TerminateResult::Terminated : TerminateResult::Failed;
}

bool EnableProcessPrivilege(std::wstring_view privilegeName) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const std::wstring name(privilegeName);
    bool enabled = false;
    // An unknown privilege name leaves enabled false. The token is closed on every path once it
    // has been opened.
    if (LookupPrivilegeValueW(nullptr, name.c_str(), &privileges.Privileges[0].Luid)) {
        // Succeeds with ERROR_NOT_ALL_ASSIGNED when the token lacks the privilege.
        enabled =
            AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) &&
            GetLastError() == ERROR_SUCCESS;
    }
    CloseHandle(token);
    return enabled;
}

// The program path is both the application name, so no search path is used, and the quoted first
// word of the command line. CreateProcessW needs a writable line, hence line.data(). An empty
// workDir leaves the child in the caller's directory. Returns 0 on failure.
uint32_t StartProcess(const std::filesystem::path& program, const std::vector<std::wstring>& args,
                      const std::filesystem::path& workDir) {
    std::wstring line;
    AppendQuoted(line, program.wstring());
    for (const auto& arg : args) {
        line += L' ';
        AppendQuoted(line, arg);
    }
    const std::wstring dir = workDir.wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &startup, &info)) {
        // Only the process handle is kept, for WaitProcessExit.
        CloseHandle(info.hThread);
        return Remember(info.hProcess);
    }
    if (GetLastError() != kErrorElevationRequired)
        return 0;
    // A program whose manifest asks for administrator rights starts only through the shell.
    std::wstring parameters;
    // Unlike the command line above, the shell's parameters leave out the program, which the shell
    // takes as lpFile.
    for (const auto& arg : args) {
        if (!parameters.empty())
            parameters += L' ';
        AppendQuoted(parameters, arg);
    }
    const std::wstring file = program.wstring();
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // NOCLOSEPROCESS makes the shell return a process handle; even a successful call may return
    // none, which is checked below. NO_UI keeps error dialogs from showing.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = file.c_str();
    execute.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    execute.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute) || !execute.hProcess)
        return 0;
    return Remember(execute.hProcess);
}

// Starts the program on the interactive desktop with a primary duplicate of this process's token
// and an environment block built for it. Each failure path saves GetLastError before closing
// handles, then sets it again so the caller sees the first error. The id is not remembered, so
// WaitProcessExit must open that process by id.
uint32_t LaunchOnUserDesktop(const std::filesystem::path& program) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token))
        return 0;
    HANDLE primary = nullptr;
    if (!DuplicateTokenEx(token, MAXIMUM_ALLOWED, nullptr, SecurityIdentification, TokenPrimary,
                          &primary)) {
        const DWORD error = GetLastError();
        CloseHandle(token);
        SetLastError(error);
        return 0;
    }
    void* environment = nullptr;
    if (!CreateEnvironmentBlock(&environment, primary, FALSE)) {
        const DWORD error = GetLastError();
        CloseHandle(primary);
        CloseHandle(token);
        SetLastError(error);
        return 0;
    }
    // CreateProcess may write into both the command line and the desktop name.
    std::wstring line;
    AppendQuoted(line, program.wstring());
    wchar_t desktop[] = L"winsta0\\default";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop;
    PROCESS_INFORMATION info{};
    const BOOL created =
        CreateProcessAsUserW(primary, nullptr, line.data(), nullptr, nullptr, FALSE,
                             kUserDesktopCreationFlags, environment, nullptr, &startup, &info);
    const DWORD error = GetLastError();
    DestroyEnvironmentBlock(environment);
    CloseHandle(primary);
    CloseHandle(token);
    if (!created) {
        SetLastError(error);
        return 0;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

// Uses the handle StartProcess kept if there is one; otherwise it opens the process by id, and
// returns -1 when that fails. It polls every 5 ms until the process ends or the deadline passes,
// returning nullopt on timeout. A timeout of 0 checks once.
std::optional<int> WaitProcessExit(uint32_t id, uint32_t timeoutMs) {
    HANDLE process = nullptr;
    bool started = false;
    {
        std::lock_guard lock(startedMutex);
        if (auto it = startedProcesses.find(id); it != startedProcesses.end()) {
            process = it->second;
            started = true;
        }
    }
    if (!process)
        process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return -1;
    const uint64_t deadline = NowMs() + timeoutMs;
    std::optional<int> result;
    for (;;) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            DWORD code = 0;
            // An exit code above INT_MAX comes back negative, and an unreadable one comes back as
            // -1.
            result = GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
            break;
        }
        if (NowMs() >= deadline)
            break;
        SleepMs(5);
    }
    // A handle opened here is always closed. A kept handle stays after a timeout, so a later call
    // can still read its exit code; it goes only once a result has been read.
    if (!started) {
        CloseHandle(process);
    } else if (result) {
        std::lock_guard lock(startedMutex);
        startedProcesses.erase(id);
        CloseHandle(process);
    }
    return result;
}

} // namespace platform
