#pragma once
// The home page's capacity rules, apart from the window: which volumes show figures, the two
// label texts in the user's language, and the bar's fill with its nearly-full warning.
#include "shell/Language.h"

#include <cstdint>
#include <string>
#include <string_view>

// Volumes below 50 MiB (also the zero figures before the first reading) show an empty bar and
// keep the placeholder texts.
inline constexpr int64_t kSmallestVolumeShown = 52428800;

// Text colours of "UsedSize": normally, and once the volume is nearly full (the normal display
// mode has its own, lighter warning colour).
inline constexpr uint32_t kCapacityFreeColour = 0xFF00BFB2;
inline constexpr uint32_t kNearlyFullColour = 0xFFCF6679;
inline constexpr uint32_t kNearlyFullColourNormalMode = 0xFFF46B82;

// The bar's images once the volume is nearly full.
inline constexpr const wchar_t* kNearlyFullBarBackground =
    L"file='progress_bk_full.png' corner='10,0,0,0'";
inline constexpr const wchar_t* kNearlyFullBarFill = L"file='progress_full.png' corner='10,0,10,0'";

// The texts of the labels "TotalSize" (left) and "UsedSize" (right) for figures already
// formatted ("465.76GB").
struct CapacityTexts {
    std::wstring totalSize;
    std::wstring usedSize;
};
CapacityTexts CapacityLabels(LanguageCode language, std::wstring_view total, std::wstring_view used,
                             std::wstring_view free);

// The bar's value: the used share in whole percent, at least 5; from 96 on the volume counts as
// nearly full and the value stops at 98.
struct CapacityFill {
    int value = 0;
    bool nearlyFull = false;
};
CapacityFill FillFor(int64_t totalBytes, int64_t freeBytes);

// The language a language file stands for (English for a file of no language).
LanguageCode LanguageOfFile(std::wstring_view file);
