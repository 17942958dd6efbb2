#pragma once
// Internal to the platform layer: the system's own user-interface language behind UiLanguageId.
#include "platform/Locale.h"

namespace platform::detail {

LangId SystemUiLanguageId();

} // namespace platform::detail
