// The library's process-wide part (uilib/CPaintManagerUI.h) on the Qt surface.
#include "uilib/CPaintManagerUI.h"
#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/qt/QtFonts.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtStrings.h"
#include "uilib/qt/QtSurface.h"

namespace uilib {

void StartUi(int& argc, char** argv) {
    qt::QtSurface::Install(argc, argv);
}

bool SetResourceZip(const void* data, size_t size) {
    // The shared image cache is emptied even when Open then fails.
    qt::QtImages::Shared().Clear();
    return core::Library::Skin().Open(data, size);
}

int AddMemoryFont(const std::string& data, std::wstring_view family, int weight) {
    // The font bytes are copied into a QByteArray. The returned handle is what RemoveMemoryFont
    // takes.
    return qt::AddMemoryFont(QByteArray(data.data(), static_cast<qsizetype>(data.size())),
                             qt::ToQString(family), weight);
}

void RemoveMemoryFont(int handle) {
    qt::RemoveMemoryFont(handle);
}

void Term() {
    qt::QtSurface::Term();
}

} // namespace uilib
