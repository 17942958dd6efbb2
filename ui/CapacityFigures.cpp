/*
 * Turns already formatted capacity figures into the two label texts of a language, picks the bar's
 * fill from byte counts, and maps a language file back to its language. CapacityLabels chooses a
 * table row, and Fill puts the figures into that row's "%s" places in the order the row lists
 * them. This ordering lets German put used before total while Chinese puts total first.
 */
#include "ui/CapacityFigures.h"

#include <array>

namespace {

enum class Figure { Total, Used, Free };

// One row a language: each label's format with its "%s" places and the figures that fill them,
// in order.
struct LabelFormat {
    const wchar_t* format;
    std::array<Figure, 2> figures;
};
struct LanguageRow {
    LanguageCode language;
    LabelFormat totalSize;
    LabelFormat usedSize;
};

using enum Figure;
// A language missing from this table falls back to kOtherLanguages, the English wording.
constexpr LanguageRow kRows[] = {
    {LanguageChinese, {L"总计%s 已用%s", {Total, Used}}, {L"可用 %s", {Free}}},
    {LanguageJapanese, {L"全容量 %s 使用済み %s", {Total, Used}}, {L"空容量 %s", {Free}}},
    {LanguageGerman, {L"%s Belegt von %s", {Used, Total}}, {L"%s verfügbar", {Free}}},
    {LanguageFrench, {L"Total %s", {Total}}, {L"%s disponibles", {Free}}},
    {LanguageSpanish, {L"Total %s", {Total}}, {L"%s disponible", {Free}}},
    {LanguageItalian, {L"Total %s", {Total}}, {L"%s disponibili", {Free}}},
};
constexpr LanguageRow kOtherLanguages = {
    LanguageEnglish, {L"%s used of %s", {Used, Total}}, {L"%s available", {Free}}};

std::wstring Fill(const LabelFormat& label, std::wstring_view total, std::wstring_view used,
                  std::wstring_view free) {
    std::wstring text;
    size_t next = 0;
    for (const wchar_t* c = label.format; *c; ++c) {
        // For example, the German "%s Belegt von %s" with used "10GB" and total "100GB" gives
        // "10GB Belegt von 100GB". Any other "%" is copied as it stands.
        if (c[0] == L'%' && c[1] == L's' && next < label.figures.size()) {
            const Figure figure = label.figures[next++];
            text += figure == Total ? total : figure == Used ? used : free;
            // Skips the 's' of the "%s" just filled.
            ++c;
        } else {
            text += *c;
        }
    }
    return text;
}

} // namespace

CapacityTexts CapacityLabels(LanguageCode language, std::wstring_view total, std::wstring_view used,
                             std::wstring_view free) {
    const LanguageRow* row = &kOtherLanguages;
    // The search does not stop at a match, so the last matching row wins.
    for (const LanguageRow& candidate : kRows)
        if (candidate.language == language)
            row = &candidate;
    return {Fill(row->totalSize, total, used, free), Fill(row->usedSize, total, used, free)};
}

CapacityFill FillFor(int64_t totalBytes, int64_t freeBytes) {
    // A zero or negative total gives the minimum fill rather than dividing by zero.
    if (totalBytes <= 0)
        return {5, false};
    const double share =
        static_cast<double>(totalBytes - freeBytes) / static_cast<double>(totalBytes) * 100.0;
    // With total 1000: free 30 gives 97.0, which is nearly full; free 45 gives 95.5, truncated to
    // 95, which is not; free 960 gives 4, raised to 5; free 0 gives 100, capped at 98. Free above
    // total gives a negative share, which also becomes 5.
    const int fill = static_cast<int>(share); // truncated towards zero
    if (fill < 5)
        return {5, false};
    if (fill <= 95)
        return {fill, false};
    return {fill > 98 ? 98 : fill, true};
}

LanguageCode LanguageOfFile(std::wstring_view file) {
    // English is not listed, so the English file and any unknown file both fall through to
    // English.
    for (LanguageCode code : {LanguageChinese, LanguageJapanese, LanguageGerman, LanguageFrench,
                              LanguageSpanish, LanguageItalian})
        if (file == LanguageFileFor(code))
            return code;
    return LanguageEnglish;
}
