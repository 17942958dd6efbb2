/*
 * Joins an EditModel to a label-like control: after every change made through the model, the
 * model's text is copied into text_, so base-class code reading text_ sees the same value, and the
 * control is invalidated. User input goes through Changed, which raises "textchanged" only when
 * the model reports a change, while setters called from code repaint without notifying. The text
 * paint step is replaced to show masked text or the tip.
 */
#include "uilib/core/Edit.h"

#include "platform/TextCodec.h"
#include "uilib/core/LayoutValues.h"

namespace uilib::core {

// An edit defaults to the I-beam cursor and left-aligned, vertically centred text instead of the
// base centring.
CEditUI::CEditUI() {
    cursor_ = Cursor::IBeam;
    textStyle_ = kAlignLeft | kAlignVCenter;
}

void CEditUI::SetText(std::wstring_view text) {
    model_.SetText(text);
    // Read back from the model, since SetText there may cut the text to the length limit.
    text_ = model_.Text();
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
    model_.SetPassword(password);
    Invalidate();
}

void CEditUI::SetMaxChar(int maxChars) {
    model_.SetMaxChars(maxChars);
    // A lower limit can cut the current text, so text_ is refreshed too.
    text_ = model_.Text();
    Invalidate();
}

void CEditUI::SetReadOnly(bool readOnly) {
    model_.SetReadOnly(readOnly);
}

void CEditUI::SetTipValue(std::wstring_view tip) {
    tip_ = tip;
    Invalidate();
}

void CEditUI::SetTipValueColor(Argb color) {
    tipColor_ = color;
    Invalidate();
}

void CEditUI::SetNativeEditBkColor(Argb color) {
    nativeBkColor_ = color;
    Invalidate();
}

void CEditUI::SetSel(int start, int end) {
    model_.SetSel(start, end);
    Invalidate();
}

// The shared tail of every input call: a false from the model means nothing happened, so there is
// no repaint and no event.
bool CEditUI::Changed(bool changed) {
    if (!changed)
        return false;
    text_ = model_.Text();
    Invalidate();
    SendNotify(L"textchanged");
    return true;
}

bool CEditUI::TypeText(std::wstring_view typed) {
    // A disabled edit ignores typing; the short-circuit leaves the model untouched.
    return enabled_ && Changed(model_.Insert(typed));
}

bool CEditUI::Backspace() {
    return enabled_ && Changed(model_.Backspace());
}

bool CEditUI::DeleteForward() {
    return enabled_ && Changed(model_.Delete());
}

void CEditUI::MoveCaret(int position, bool extend) {
    model_.MoveCaret(position, extend);
    Invalidate();
}

void CEditUI::SetFromInput(std::wstring_view text, int selStart, int selEnd) {
    // Ignored while disabled or read-only. Comparing with `before` keeps a report of unchanged
    // text from raising "textchanged".
    if (!enabled_ || model_.IsReadOnly())
        return;
    const std::wstring before = model_.Text();
    model_.SetText(text);
    // The selection is applied after the text, because SetText moves the caret to the end; a text
    // longer than the limit has already been cut.
    model_.SetSel(selStart, selEnd);
    Changed(model_.Text() != before);
}

void CEditUI::OnFocusChanged(bool focused) {
    Invalidate();
    if (!focused)
        SendNotify(L"killfocus");
}

void CEditUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "password") {
        SetPasswordMode(ParseBool(value));
    } else if (name == "maxchar") {
        if (auto n = ParseInt(value))
            SetMaxChar(*n);
    } else if (name == "readonly") {
        SetReadOnly(ParseBool(value));
    } else if (name == "tipvalue") {
        SetTipValue(platform::Utf8ToWide(value));
    } else if (name == "tipvaluecolor") {
        // A malformed colour keeps the current tip colour, while a malformed nativebkcolor becomes
        // 0.
        SetTipValueColor(ParseColor(value).value_or(tipColor_));
    } else if (name == "nativebkcolor") {
        SetNativeEditBkColor(ParseColor(value).value_or(0));
    } else if (name == "text") {
        SetText(platform::Utf8ToWide(value));
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CEditUI::PaintText(PaintContext& context) {
    // Wrapping is stripped because the input is a single line.
    const unsigned flags = textStyle_ & ~kWordWrap;
    if (model_.Text().empty()) {
        if (!tip_.empty())
            context.canvas.DrawText(TextRect(), tip_, fontId_, Opaque(tipColor_), flags);
        return;
    }
    // DisplayText gives bullets in password mode, so the real text is not painted then.
    context.canvas.DrawText(TextRect(), model_.DisplayText(), fontId_, CurrentTextColor(), flags);
}

} // namespace uilib::core
