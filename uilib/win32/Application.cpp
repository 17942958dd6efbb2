// The library's process-wide part (uilib/CPaintManagerUI.h) on the Win32 surface.
// windows.h first: the facade's types header includes dbt.h, which needs it.
#include "uilib/win32/WinHeaders.h"

#include "uilib/CPaintManagerUI.h"
#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/win32/GdiFonts.h"
#include "uilib/win32/GdiImages.h"
#include "uilib/win32/Win32Surface.h"

#include <map>

namespace uilib {
namespace {

// The program's font handles (small numbers) to the system's.
std::map<int, HANDLE> memoryFonts;
int lastFont = 0;

} // namespace

void StartUi(int&, char**) {
    win32::Win32Surface::Install();
}

bool SetResourceZip(const void* data, size_t size) {
    win32::GdiImages::Shared().Clear();
    return core::Library::Skin().Open(data, size);
}

int AddMemoryFont(const std::string& data, std::wstring_view family, int) {
    // The face is picked by the weight the font data itself declares.
    HANDLE handle = win32::AddMemoryFont(data, family);
    if (!handle)
        return 0;
    memoryFonts[++lastFont] = handle;
    return lastFont;
}

void RemoveMemoryFont(int handle) {
    auto it = memoryFonts.find(handle);
    if (it == memoryFonts.end())
        return;
    win32::RemoveMemoryFont(it->second);
    memoryFonts.erase(it);
}

void Term() {
    win32::Win32Surface::Term();
}

} // namespace uilib
