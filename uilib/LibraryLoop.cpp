// The parts of the library's process-wide facade (uilib/CPaintManagerUI.h) that are the core's
// alone, the same on every surface: the resource loader, the message loop and the quit code.
#include "uilib/CPaintManagerUI.h"
#include "uilib/core/Library.h"

namespace uilib {

void SetResourceLoader(std::function<std::string(int id, const char* type)> loader) {
    core::Library::SetResourceLoader(std::move(loader));
}

int MessageLoop() {
    return core::Library::MessageLoop();
}

void PostQuit(int code) {
    core::Library::PostQuit(code);
}

bool QuitPosted() {
    return core::Library::QuitPosted();
}

} // namespace uilib
