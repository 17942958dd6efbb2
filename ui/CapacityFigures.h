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
