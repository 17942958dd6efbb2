#include "platform/Volumes.h"

#include <windows.h>

namespace platform {

namespace {
std::wstring RootOf(char letter) {
    return std::wstring(1, wchar_t(letter)) + L":\\";
}

// Whether a letter names a volume now. Asked per letter rather than through GetLogicalDrives:
// Wine's answer to that keeps every letter a process once looked at and misses ones added later
// (its drive letters are links in the prefix that come and go), while the drive type follows.
bool LetterPresent(char letter, UINT& type) {
    type = GetDriveTypeW(RootOf(letter).c_str());
    return type != DRIVE_NO_ROOT_DIR;
}
} // namespace

std::optional<std::filesystem::path> VolumeRoot(std::string_view letter) {
    char c = DriveLetterOf(letter);
    UINT type = 0;
    if (!c || !LetterPresent(c, type))
        return std::nullopt;
    return std::filesystem::path(RootOf(c));
}

unsigned DriveType(std::string_view root) {
    char c = DriveLetterOf(root);
    if (!c)
        return kDriveNoRootDir;
    return GetDriveTypeW(RootOf(c).c_str());
}

bool QueryDiskSpace(std::string_view path, DiskSpace& out) {
    char c = DriveLetterOf(path);
    if (!c)
        return false;
    ULARGE_INTEGER available, total, free;
    std::wstring name = std::wstring(1, wchar_t(c)) + L":";
    if (!GetDiskFreeSpaceExW(name.c_str(), &available, &total, &free))
        return false;
    out.totalBytes = total.QuadPart;
    out.freeBytes = free.QuadPart;
    return true;
}

bool IsReadOnlyVolume(std::string_view root) {
    char c = DriveLetterOf(root);
    DWORD flags = 0;
    if (!c ||
        !GetVolumeInformationW(RootOf(c).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return false;
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

std::map<char, std::string> PresentVolumes() {
    std::map<char, std::string> out;
    for (int i = 0; i < 26; ++i) {
        char letter = char('A' + i);
        UINT type = 0;
        if (!LetterPresent(letter, type))
            continue;
        std::wstring root = RootOf(letter);
        DWORD serial = 0;
        // Only ask removable and fixed volumes for their serial: an empty floppy or disc drive
        // would otherwise keep the watcher waiting.
        if (type == DRIVE_FIXED || type == DRIVE_REMOVABLE)
            GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
        out[letter] = "type=" + std::to_string(type) + ";serial=" + std::to_string(serial);
    }
    return out;
}

} // namespace platform
