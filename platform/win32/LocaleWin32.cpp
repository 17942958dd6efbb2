/*
 * Reports the calling thread's Windows UI language as a LangId.
 */
#include "platform/common/SystemLocale.h"

#include <windows.h>

namespace platform {

LangId detail::SystemUiLanguageId() {
    return GetThreadUILanguage();
}

} // namespace platform
