/*
 * Splits markup into runs of a single style. Text collects in pending and is flushed into a run
 * whenever a tag changes bold, italic or the link; each run carries the state in force at that
 * moment. Links get their targets from the tag's argument, or else from their label.
 */
#include "uilib/core/TextMarkup.h"

namespace uilib::core {

std::wstring MarkupText::Plain() const {
    std::wstring plain;
    for (const TextRun& run : runs)
        plain += run.text;
    return plain;
}

namespace {
std::wstring_view TrimmedWide(std::wstring_view s) {
    while (!s.empty() && s.front() == L' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == L' ')
        s.remove_suffix(1);
    return s;
}
} // namespace

MarkupText ParseMarkup(std::wstring_view markup) {
    MarkupText out;
    bool bold = false, italic = false;
    int link = -1;
    bool linkHasTarget = false;
    std::wstring pending;
    const auto flush = [&] {
        if (pending.empty())
            return;
        // A link written without a target takes its label as target: each piece flushed inside it
        // is appended, so "{a}go{/a}" yields links ["go"].
        if (link >= 0 && !linkHasTarget)
            out.links[static_cast<size_t>(link)] += pending;
        out.runs.push_back({std::move(pending), bold, italic, link});
        pending.clear();
    };
    size_t i = 0;
    while (i < markup.size()) {
        const size_t open = markup.find(L'{', i);
        const size_t close = open == std::wstring_view::npos ? open : markup.find(L'}', open);
        // An opening brace with no closing one after it is plain text, together with everything
        // after it.
        if (close == std::wstring_view::npos) {
            pending += markup.substr(i);
            break;
        }
        pending += markup.substr(i, open - i);
        const std::wstring_view tag = markup.substr(open + 1, close - open - 1);
        i = close + 1;
        // The name runs to the tag's first space, and the rest, trimmed of spaces, is the
        // argument: "{a doc}" gives the name "a" and the argument "doc".
        const std::wstring_view name = tag.substr(0, tag.find(L' '));
        const std::wstring_view arg =
            name.size() < tag.size() ? TrimmedWide(tag.substr(name.size())) : std::wstring_view();
        if (name == L"n") {
            flush();
            out.runs.push_back({L"\n", bold, italic, link});
        } else if (name == L"b" || name == L"/b" || name == L"i" || name == L"/i") {
            // The flush comes first so text before the tag keeps the old style. Then the last
            // letter picks the flag and a leading slash clears it: "/i" sets italic to false.
            flush();
            (name.back() == L'b' ? bold : italic) = name.front() != L'/';
        } else if (name == L"a") {
            flush();
            // A new link's index is its position in links, and every run carries that index until
            // {/a}.
            link = static_cast<int>(out.links.size());
            out.links.emplace_back(arg);
            linkHasTarget = !arg.empty();
        } else if (name == L"/a") {
            flush();
            link = -1;
        } else {
            pending += markup.substr(open, close - open + 1); // not markup: shown as written
        }
    }
    // Text after the last tag ends up in the final run, even inside a {b} or {a} that was never
    // closed.
    flush();
    return out;
}

} // namespace uilib::core
