/*
 * Keeps markup_ in step with the text and the showhtml flag. Painting, link lookup and clicks all
 * read markup_ rather than the raw text.
 */
#include "uilib/core/Text.h"

#include "uilib/core/LayoutValues.h"

namespace uilib::core {

CTextUI::CTextUI() {
    textStyle_ |= kWordWrap;
}

void CTextUI::SetText(std::wstring_view text) {
    // The same text again causes no reparse, repaint or accessibility change.
    if (text_ == text)
        return;
    text_ = text;
    Reparse(); // before a screen reader reads it
    Invalidate();
    // The host hears of the new accessible name only once markup_ has been rebuilt.
    if (host_)
        host_->AccessibleChanged(*this, AccessibleChange::Name);
}

void CTextUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "showhtml") {
        html_ = ParseBool(value);
        // The current text is reparsed, so the flag takes effect at once and not only on the next
        // SetText.
        Reparse();
        Invalidate();
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CTextUI::Reparse() {
    if (html_)
        markup_ = ParseMarkup(text_);
    else
        markup_ = MarkupText{{TextRun{text_}}, {}};
}

std::wstring CTextUI::GetLinkContent(int index) const {
    return index >= 0 && index < GetLinkCount() ? markup_.links[static_cast<size_t>(index)]
                                                : std::wstring();
}

bool CTextUI::ClickLink(int index) {
    // The click is refused, and nothing is notified, when the index is out of range or the label's
    // own Activate returns false.
    if (index < 0 || index >= GetLinkCount() || !CLabelUI::Activate())
        return false;
    SendNotify(L"link", static_cast<platform::WParam>(index));
    return true;
}

void CTextUI::PaintText(PaintContext& context) {
    // Runs are joined with their styles dropped, so bold, italic and links paint as plain text
    // here. Nothing is drawn when the text is empty.
    const std::wstring plain = html_ ? markup_.Plain() : text_;
    if (plain.empty())
        return;
    context.canvas.DrawText(TextRect(), plain, fontId_, CurrentTextColor(), textStyle_);
}

} // namespace uilib::core
