#pragma once
// A one-line text input over an EditModel. While it has the focus the surface shows a native
// text field over it and reports what is typed through the input calls below; otherwise the
// control paints its (masked) text, or the tip text while empty. Typing raises "textchanged"
// (setting the text from code does not); losing the focus raises "killfocus".
#include "uilib/core/EditModel.h"
#include "uilib/core/Label.h"

namespace uilib::core {

class CEditUI : public CLabelUI {
public:
    CEditUI();
    std::wstring GetClass() const override { return L"Edit"; }
    bool IsFocusable() const override { return true; }

    std::wstring GetText() const override { return model_.Text(); }
    void SetText(std::wstring_view text) override;

    void SetPasswordMode(bool password);
    bool IsPasswordMode() const { return model_.IsPassword(); }
    void SetMaxChar(int maxChars);
    int GetMaxChar() const { return model_.MaxChars(); }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return model_.IsReadOnly(); }
    void SetTipValue(std::wstring_view tip);
    const std::wstring& GetTipValue() const { return tip_; }
    void SetTipValueColor(Argb color);
    Argb GetTipValueColor() const { return tipColor_; }
    void SetNativeEditBkColor(Argb color);
    Argb GetNativeEditBkColor() const { return nativeBkColor_; }
    void SetSel(int start, int end);
    const EditModel& Model() const { return model_; }

    // Input, from the keyboard routing or the surface's native field: each raises
    // "textchanged" when the text changed.
    bool TypeText(std::wstring_view typed);
    bool Backspace();
    bool DeleteForward();
    void MoveCaret(int position, bool extend);
    // The native field's whole state after an edit there (the limit still holds).
    void SetFromInput(std::wstring_view text, int selStart, int selEnd);

    void OnFocusChanged(bool focused) override;
    void SetAttribute(std::string_view name, std::string_view value) override;

protected:
    void PaintText(PaintContext& context) override;

private:
    bool Changed(bool changed);

    EditModel model_;
    std::wstring tip_;
    Argb tipColor_ = 0xFF999999u;
    Argb nativeBkColor_ = 0;
};

} // namespace uilib::core
