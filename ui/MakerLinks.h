#pragma once
// The maker's addresses the window opens or shows: its web site, its warranty registration site
// and the support contact on the About page. Compiled-in defaults, each overridable by an
// environment variable (as the update service's host is), so that a build for another market
// or a test can point them elsewhere.
#include <string>

struct MakerLinks {
    std::wstring website;
    std::wstring warrantyRegistration;
    std::wstring supportAddress;
};

inline constexpr const wchar_t* kDefaultWebsite = L"https://www.zemovevuv.com/";
inline constexpr const wchar_t* kDefaultWarrantyRegistration = L"https://warranty.zemovevuv.com/";
inline constexpr const wchar_t* kDefaultSupportAddress = L"support@zemovevuv.com";

inline constexpr const char* kWebsiteVariable = "KELMORA_WEBSITE_URL";
inline constexpr const char* kWarrantyRegistrationVariable = "KELMORA_WARRANTY_URL";
inline constexpr const char* kSupportAddressVariable = "KELMORA_SUPPORT_ADDRESS";

// The defaults with the environment's overrides (empty values keep the default), read anew on
// every call.
MakerLinks CurrentMakerLinks();
