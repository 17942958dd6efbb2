/*
 * Builds the maker links from three environment variables, widening each UTF-8 value and keeping
 * the compiled-in default when a variable is unset or empty.
 */
#include "ui/MakerLinks.h"

#include "platform/Environment.h"
#include "platform/TextCodec.h"

namespace {
std::wstring Setting(const char* variable, const wchar_t* fallback) {
    const auto value = platform::GetEnv(variable);
    return value && !value->empty() ? platform::Utf8ToWide(*value) : std::wstring(fallback);
}
} // namespace

MakerLinks CurrentMakerLinks() {
    return {Setting(kWebsiteVariable, kDefaultWebsite),
            Setting(kWarrantyRegistrationVariable, kDefaultWarrantyRegistration),
            Setting(kSupportAddressVariable, kDefaultSupportAddress)};
}
