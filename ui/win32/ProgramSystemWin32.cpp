/*
 * Carries out the program's Windows system calls: reading module resources, raising or pinning a
 * top-level window found by class and title, an instance mutex, COM and OLE set-up, and a message
 * box. Bytes copies a resource into a string. Icons go through IconFile instead, which joins a
 * group directory and its separate image resources into one .ico file.
 */
#include "ui/win32/ProgramSystemWin32.h"

#include <windows.h>

#include <ole2.h>

#include <cstring>

namespace {

std::string Bytes(HMODULE module, HRSRC resource) {
    // An empty string stands for a resource that is missing or could not be loaded or locked.
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return {};
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

#pragma pack(push, 2)
// A group icon's directory and its entries, as resources store them; an .ico file's entries
// differ only in their last field (the image's offset in the file, not its resource id).
struct GroupEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct FileEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    DWORD offset;
};
#pragma pack(pop)

// The group icon `id` as an .ico file: its header, its entries, then each image.
std::optional<std::string> IconFile(HMODULE module, int id) {
    // Type 14 is RT_GROUP_ICON. Its data starts with a 6-byte header whose last WORD, at offset 4,
    // is the entry count.
    const std::string group =
        Bytes(module, FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14)));
    if (group.size() < 6)
        return std::nullopt;
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, 2);
    // Each group entry is 14 bytes under pack(2), so a group declaring 3 entries needs at least 6
    // + 42 = 48 bytes.
    if (group.size() < 6 + size_t{count} * sizeof(GroupEntry))
        return std::nullopt;
    std::string header = group.substr(0, 6), images;
    // The images follow the header and every file entry of 16 bytes; with 3 entries the first
    // image starts at 6 + 48 = 54.
    const size_t start = 6 + size_t{count} * sizeof(FileEntry);
    for (WORD i = 0; i < count; ++i) {
        GroupEntry in;
        std::memcpy(&in, group.data() + 6 + size_t{i} * sizeof(GroupEntry), sizeof in);
        // Type 3 is RT_ICON, the image named by the entry's id. A missing image fails the whole
        // icon.
        const std::string image =
            Bytes(module, FindResourceW(module, MAKEINTRESOURCEW(in.id), MAKEINTRESOURCEW(3)));
        if (image.empty())
            return std::nullopt;
        // The offset is where this image will land: start plus the bytes of the images already
        // appended.
        FileEntry out{in.width,
                      in.height,
                      in.colors,
                      in.reserved,
                      in.planes,
                      in.bitCount,
                      static_cast<DWORD>(image.size()),
                      static_cast<DWORD>(start + images.size())};
        header.append(reinterpret_cast<const char*>(&out), sizeof out);
        images += image;
    }
    return header + images;
}

HWND FindTopLevel(std::wstring_view className, std::wstring_view title) {
    const std::wstring cls(className), text(title);
    return FindWindowW(cls.c_str(), text.c_str());
}

} // namespace

std::optional<std::string> LoadModuleResource(void* module, int id, const char* type) {
    auto* hmodule = static_cast<HMODULE>(module);
    if (std::strcmp(type, "ICON") == 0)
        return IconFile(hmodule, id);
    const std::wstring wideType(type, type + std::strlen(type)); // the types are ASCII names
    HRSRC resource = FindResourceW(hmodule, MAKEINTRESOURCEW(id), wideType.c_str());
    if (!resource)
        return std::nullopt;
    return Bytes(hmodule, resource);
}

void ProgramSystem::MakeWindowTopmost(std::wstring_view className, std::wstring_view title) {
    if (HWND window = FindTopLevel(className, title))
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void ProgramSystem::RaiseWindow(std::wstring_view className, std::wstring_view title) {
    HWND window = FindTopLevel(className, title);
    if (!window)
        return;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
}

KelmoraFpSystem::MutexResult ProgramSystem::CreateInstanceMutex(std::wstring_view name) {
    const std::wstring wide(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (!mutex)
        return MutexResult::Failed;
    // The name was already taken, so this handle is closed and only the earlier holder keeps the
    // mutex.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return MutexResult::AlreadyExists;
    }
    return MutexResult::Created; // kept open until the process ends
}

bool ProgramSystem::InitializeCom() {
    if (FAILED(CoInitialize(nullptr)))
        return false;
    // OLE is set up only once COM has started, and UninitializeCom undoes both in reverse order.
    OleInitialize(nullptr);
    return true;
}

void ProgramSystem::UninitializeCom() {
    OleUninitialize();
    CoUninitialize();
}

std::optional<std::string> ProgramSystem::LoadResource(int id, const char* type) {
    // A null name gives the module of the running executable, so resources come from the program's
    // own file.
    return LoadModuleResource(GetModuleHandleW(nullptr), id, type);
}

void ProgramSystem::ShowMessageBox(std::wstring_view text, std::wstring_view caption) {
    const std::wstring textZ(text), captionZ(caption);
    MessageBoxW(nullptr, textZ.c_str(), captionZ.c_str(), MB_OK);
}
