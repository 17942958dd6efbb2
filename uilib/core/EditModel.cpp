/*
 * Keeps the text, caret and anchor of a one-line input consistent: edits that remove text erase
 * the selection first, work at the caret, and leave caret and anchor within 0..Length(). Every
 * length limit goes through Fit, which counts UTF-16 units. With a 4-byte wchar_t, a character
 * above 0xFFFF therefore counts twice against the limit while taking only one index.
 */
#include "uilib/core/EditModel.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

namespace {
// The longest start of `text` that takes at most `units` UTF-16 units, never splitting a
// character.
std::wstring_view Fit(std::wstring_view text, size_t units) {
    // used counts UTF-16 units taken, end counts wchar_t elements; the two differ once a character
    // needs two units.
    size_t used = 0, end = 0;
    while (end < text.size()) {
        const auto c = static_cast<uint32_t>(text[end]);
        size_t span = 1, width = 1;
        // With a 2-byte wchar_t a high surrogate is taken together with the unit after it, so a
        // limit falling between them drops both: for limit 3 and text "ab" plus a pair, Fit keeps
        // "ab".
        if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && end + 1 < text.size())
            span = width = 2; // a surrogate pair stays whole
        else if (c > 0xFFFF)
            width = 2; // one UTF-32 unit, two UTF-16 units
        if (used + width > units)
            break;
        used += width;
        end += span;
    }
    return text.substr(0, end);
}

bool IsControl(wchar_t c) {
    // Everything below space, tabs and line breaks included, and DEL count as control characters.
    return c < 0x20 || c == 0x7F;
}
} // namespace

void EditModel::SetText(std::wstring_view text) {
    // A limit of 0 or less keeps the text whole.
    text_ = maxChars_ > 0 ? Fit(text, static_cast<size_t>(maxChars_)) : text;
    caret_ = anchor_ = Length();
}

std::wstring EditModel::DisplayText() const {
    return password_ ? std::wstring(text_.size(), kPasswordChar) : text_;
}

bool EditModel::Insert(std::wstring_view typed) {
    if (readOnly_)
        return false;
    std::wstring clean;
    for (wchar_t c : typed)
        if (!IsControl(c))
            clean += c;
    if (clean.empty())
        return false;
    std::wstring_view fitting = clean;
    if (maxChars_ > 0) {
        // Room is measured as if the selection were already gone: with limit 5, text "abcd" and
        // "bc" selected, kept is 2 and room is 3, so typing "xyzw" inserts "xyz".
        const size_t kept = platform::Utf16Length(text_) - platform::Utf16Length(SelectedText());
        const size_t room = kept >= static_cast<size_t>(maxChars_) ? 0 : maxChars_ - kept;
        fitting = Fit(clean, room);
        // No room: nothing changes and the selection survives.
        if (fitting.empty())
            return false;
    }
    // Erased only once the fit is known, so a refused insert keeps the selection; afterwards the
    // caret sits at the old selection start.
    EraseSelection();
    text_.insert(static_cast<size_t>(caret_), fitting);
    caret_ = anchor_ = caret_ + static_cast<int>(fitting.size());
    return true;
}

bool EditModel::EraseSelection() {
    if (!HasSelection())
        return false;
    const int start = SelStart();
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(SelEnd() - start));
    caret_ = anchor_ = start;
    return true;
}

bool EditModel::Backspace() {
    if (readOnly_)
        return false;
    if (EraseSelection())
        return true;
    if (caret_ == 0)
        return false;
    text_.erase(static_cast<size_t>(--caret_), 1);
    anchor_ = caret_;
    return true;
}

bool EditModel::Delete() {
    if (readOnly_)
        return false;
    if (EraseSelection())
        return true;
    if (caret_ >= Length())
        return false;
    // The caret stays put; the text after it shifts left.
    text_.erase(static_cast<size_t>(caret_), 1);
    return true;
}

std::wstring EditModel::SelectedText() const {
    return text_.substr(static_cast<size_t>(SelStart()),
                        static_cast<size_t>(SelEnd() - SelStart()));
}

void EditModel::SetSel(int start, int end) {
    if (start < 0) {
        caret_ = anchor_ = Length();
        return;
    }
    // start is clamped to the text's end and end to at least the anchor, so SetSel(5,2) on a
    // 10-unit text leaves an empty selection at 5.
    anchor_ = std::min(start, Length());
    caret_ = end < 0 ? Length() : std::clamp(end, anchor_, Length());
}

void EditModel::MoveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, Length());
    if (!extend)
        anchor_ = caret_;
}

void EditModel::SetMaxChars(int maxChars) {
    // Negative limits are stored as 0, meaning no limit.
    maxChars_ = std::max(0, maxChars);
    if (maxChars_ > 0 && platform::Utf16Length(text_) > static_cast<size_t>(maxChars_)) {
        text_ = Fit(text_, static_cast<size_t>(maxChars_));
        // Caret and anchor are pulled in only when the text was cut, since they could then lie
        // past its new end.
        caret_ = std::min(caret_, Length());
        anchor_ = std::min(anchor_, Length());
    }
}

} // namespace uilib::core
