// windows.h first: the facade's types header includes dbt.h, which needs it.
#include "uilib/win32/WinHeaders.h"

#include "uilib/win32/Desktop.h"

#include "uilib/core/Window.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <shellapi.h>
#include <shlobj.h>

#include <future>
#include <knownfolders.h>

namespace uilib {
namespace {

// When set, OpenUrl returns this hook's answer and never reaches the shell.
std::function<bool(std::wstring_view)> openUrlHook;
// When set, ChooseFolder calls this with the title in place of the dialog, inside the owner's loop
// when there is one.
std::function<std::optional<std::wstring>(std::wstring_view)> chooseFolderHook;

// The browser's flags: only folders of the file system, the new dialog style, and the
// computer's own folders.
constexpr UINT kBrowseFlags = 0x1041;

// The clipboard must already be open. On success the memory belongs to the clipboard; on failure
// it is freed here.
bool PutOnClipboard(UINT format, const void* data, size_t bytes) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    void* target = GlobalLock(memory);
    memcpy(target, data, bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(format, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true; // the clipboard owns it now
}

} // namespace

bool OpenUrl(std::wstring_view url) {
    if (openUrlHook)
        return openUrlHook(url);
    const std::wstring target(url);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32; // values above 32 mean success
}

// Stores an ANSI and a Unicode copy, each terminated; the Unicode copy is stored only if the ANSI
// one was.
bool SetClipboardText(std::wstring_view text) {
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const std::wstring wide(text);
    // With length -1 the count includes the terminator: L"hi" gives 3 bytes, and the Unicode copy
    // (2 + 1) * 2 = 6.
    const int ansiBytes =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // At least one byte, so a failed conversion (0) still stores an empty terminated string.
    std::string ansi(static_cast<size_t>(std::max(ansiBytes, 1)), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), ansiBytes, nullptr, nullptr);
    const bool done = PutOnClipboard(CF_TEXT, ansi.data(), ansi.size()) &&
                      PutOnClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * 2);
    CloseClipboard();
    return done;
}

// Unicode text is preferred and ANSI text is converted. The result is empty when the clipboard
// cannot be opened or holds neither format.
std::wstring GetClipboardText() {
    if (!OpenClipboard(nullptr))
        return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    } else if (HANDLE ansi = GetClipboardData(CF_TEXT)) {
        if (const auto* chars = static_cast<const char*>(GlobalLock(ansi))) {
            const int n = MultiByteToWideChar(CP_ACP, 0, chars, -1, nullptr, 0);
            text.resize(static_cast<size_t>(std::max(n, 1)));
            MultiByteToWideChar(CP_ACP, 0, chars, -1, text.data(), n);
            // Trimmed at the first null, dropping the terminator the conversion wrote.
            text.resize(wcslen(text.c_str()));
            GlobalUnlock(ansi);
        }
    }
    CloseClipboard();
    return text;
}

// An owner that is already ending gets nullopt with no dialog. With an owner, the work runs
// through RunOwnedLoop; chosen is filled by reference and read after that call returns.
std::optional<std::wstring> ChooseFolder(core::CWindowWnd* owner, std::wstring_view title) {
    if (owner && owner->IsEnding())
        return std::nullopt;
    std::optional<std::wstring> chosen;
    // The hook stands in for the dialog: it runs where the dialog would.
    auto run = [&] {
        if (chooseFolderHook) {
            chosen = chooseFolderHook(title);
            return;
        }
        const std::wstring caption(title);
        win32::Win32NativeWindow* native = owner ? win32::Win32NativeWindow::Of(*owner) : nullptr;
        const std::wstring start = FolderDialogStart();
        BROWSEINFOW browse{};
        browse.hwndOwner = native ? native->Handle() : nullptr;
        browse.lpszTitle = caption.c_str();
        browse.ulFlags = kBrowseFlags;
        // Opened at the start folder once the dialog exists.
        browse.lpfn = [](HWND dialog, UINT message, LPARAM, LPARAM data) -> int {
            if (message == BFFM_INITIALIZED)
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
            return 0;
        };
        browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
        if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&browse)) {
            wchar_t path[MAX_PATH] = {};
            // A failed or empty path leaves chosen empty; the item list is freed either way.
            if (SHGetPathFromIDListW(list, path) && path[0])
                chosen = path;
            CoTaskMemFree(list);
        }
    };
    if (owner)
        owner->RunOwnedLoop(run);
    else
        run();
    return chosen;
}

std::wstring FolderDialogStart() {
    // A person looks for what they download in their downloads folder, not the program's own.
    for (const KNOWNFOLDERID& id : {FOLDERID_Downloads, FOLDERID_Profile}) {
        PWSTR path = nullptr;
        std::wstring folder;
        if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path)
            folder = path;
        CoTaskMemFree(path);
        const DWORD attributes =
            folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return folder;
    }
    return L"C:\\";
}

void SetOpenUrlHook(std::function<bool(std::wstring_view)> hook) {
    openUrlHook = std::move(hook);
}

void SetChooseFolderHook(std::function<std::optional<std::wstring>(std::wstring_view)> hook) {
    chooseFolderHook = std::move(hook);
}

void RunOnUiThread(const std::function<void()>& work) {
    win32::Win32Surface* surface = win32::Win32Surface::Instance();
    // Runs inline with no surface or on the UI thread: waiting there would block the loop that
    // must run the posted work.
    if (!surface || surface->IsUiThread()) {
        work();
        return;
    }
    // The promise is shared between the posted lambda and this caller; the wait ends when the UI
    // thread sets it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    surface->Post([work, done] {
        work();
        done->set_value();
    });
    finished.wait();
}

// Without a surface, the work is dropped.
void PostToUiThread(std::function<void()> work) {
    if (win32::Win32Surface* surface = win32::Win32Surface::Instance())
        surface->Post(std::move(work));
}

// With no surface, every thread counts as the UI thread, matching RunOnUiThread's inline path.
bool IsUiThread() {
    win32::Win32Surface* surface = win32::Win32Surface::Instance();
    return !surface || surface->IsUiThread();
}

} // namespace uilib
