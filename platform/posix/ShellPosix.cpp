// The shell's open and the message box on POSIX systems (see Shell.h).
#include "platform/Shell.h"
#include "platform/TextCodec.h"
#include "platform/common/SystemMessageBox.h"
#include "platform/posix/DetachedStart.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ShellOpen(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::absolute(file, ec);
    struct stat st;
    if (ec || stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        access(program.c_str(), X_OK) != 0)
        return false;
    return detail::StartDetached(program) != 0;
}

namespace detail {

void ShowSystemMessageBox(std::wstring_view text, std::wstring_view caption) {
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(caption).c_str(), WideToUtf8(text).c_str());
}

} // namespace detail
} // namespace platform
