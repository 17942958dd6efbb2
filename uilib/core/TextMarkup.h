#pragma once
// The small markup of Text controls: {a target}label{/a} for a link, {b}..{/b} bold,
// {i}..{/i} italic, {n} a line break. Anything else in braces is plain text.
#include <string>
#include <string_view>
#include <vector>

namespace uilib::core {

struct TextRun {
    std::wstring text; // "\n" for a line break
    bool bold = false;
    bool italic = false;
    int link = -1; // index into MarkupText::links, -1 outside links
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct MarkupText {
    std::vector<TextRun> runs;
    std::vector<std::wstring> links; // targets, in order; a link without one targets its label
    std::wstring Plain() const;
};

MarkupText ParseMarkup(std::wstring_view markup);

} // namespace uilib::core
