// The home page's capacity rules as plain functions: label texts per language, the bar's fill.
#include "ui/CapacityFigures.h"

#include <gtest/gtest.h>

namespace {

TEST(CapacityFiguresTest, LabelTextsFollowEachLanguagesOrder) {
    // The placeholders T, U and F stand for the total, used and free figures passed to
    // CapacityLabels, so each expected string shows where each figure sits in that language's
    // wording.
    const struct {
        LanguageCode language;
        const wchar_t* totalSize;
        const wchar_t* usedSize;
    } cases[] = {
        {LanguageEnglish, L"U used of T", L"F available"},
        {LanguageChinese, L"总计T 已用U", L"可用 F"},
        {LanguageJapanese, L"全容量 T 使用済み U", L"空容量 F"},
        {LanguageGerman, L"U Belegt von T", L"F verfügbar"},
        {LanguageFrench, L"Total T", L"F disponibles"},
        {LanguageSpanish, L"Total T", L"F disponible"},
        {LanguageItalian, L"Total T", L"F disponibili"},
        {static_cast<LanguageCode>(3), L"U used of T", L"F available"},
    };
    // The last case is the number 3 cast to LanguageCode. It must give the same texts as English.
    for (const auto& c : cases) {
        const CapacityTexts texts = CapacityLabels(c.language, L"T", L"U", L"F");
        EXPECT_EQ(texts.totalSize, c.totalSize) << c.language;
        EXPECT_EQ(texts.usedSize, c.usedSize) << c.language;
    }
}

TEST(CapacityFiguresTest, FillIsTruncatedAtLeastFiveAndWarnsFromNinetySix) {
    // A total of 100 MiB makes each percent exactly 1048576 bytes, so every boundary case falls on
    // a whole byte.
    const int64_t total = 100 * 1048576LL;
    const struct {
        int64_t used;
        int value;
        bool nearlyFull;
    } cases[] = {
        {0, 5, false},
        {total * 3 / 100, 5, false},
        {total * 5 / 100, 5, false},
        {total * 6 / 100 - 1, 5, false}, // 5.99 % is 5
        {total * 50 / 100, 50, false},
        {total * 95 / 100, 95, false},
        {total * 96 / 100 - 1, 95, false},
        {total * 96 / 100, 96, true},
        {total * 98 / 100, 98, true},
        {total * 99 / 100, 98, true},
        {total, 98, true},
    };
    for (const auto& c : cases) {
        // FillFor takes total and free space, hence total - used. The expected value is the used
        // percentage truncated, never below 5 and never above 98. For example, 6 % minus one byte
        // is 5.99 % and gives 5, while full gives 98. nearlyFull turns on at exactly 96 %.
        const CapacityFill fill = FillFor(total, total - c.used);
        EXPECT_EQ(fill.value, c.value) << c.used;
        EXPECT_EQ(fill.nearlyFull, c.nearlyFull) << c.used;
    }
}

// LanguageFileFor and LanguageOfFile must round-trip for all seven languages. An empty file name
// falls back to English.
TEST(CapacityFiguresTest, LanguageOfEachFile) {
    for (LanguageCode code : {LanguageEnglish, LanguageChinese, LanguageJapanese, LanguageGerman,
                              LanguageFrench, LanguageSpanish, LanguageItalian})
        EXPECT_EQ(LanguageOfFile(LanguageFileFor(code)), code);
    EXPECT_EQ(LanguageOfFile(L""), LanguageEnglish);
}

} // namespace
