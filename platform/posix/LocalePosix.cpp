/*
 * Takes the first nonempty of LANGUAGE, LC_ALL, LC_MESSAGES and LANG, cut at its first colon. An
 * empty cut moves on to the next variable, and with none set the result is English (US).
 */
#include "platform/common/SystemLocale.h"

#include <cstdlib>
#include <string>

namespace platform {

LangId detail::SystemUiLanguageId() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string first(value);
        first = first.substr(0, first.find(':')); // LANGUAGE is a list of preferences
        if (!first.empty())
            return LangIdFromLocaleName(first);
    }
    return kLangIdEnglishUS;
}

} // namespace platform
