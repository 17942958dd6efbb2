#pragma once
// The state of a one-line text input, apart from any drawing: text, caret, selection, password
// mode, length limit and read-only. Positions are indices into the text (wchar_t units); the
// length limit counts UTF-16 units, as Windows does, so both systems accept the same texts.
#include <algorithm>
#include <string>
#include <string_view>

namespace uilib::core {

class EditModel {
public:
    static constexpr wchar_t kPasswordChar = L'\x25CF'; // a bullet

    const std::wstring& Text() const { return text_; }
    // Replaces the text (cut to the limit); the caret goes to its end, nothing is selected.
    void SetText(std::wstring_view text);
    // What is shown: the text, or one bullet per character in password mode.
    std::wstring DisplayText() const;

    // Typing or pasting: replaces the selection with `typed`, without line breaks and other
    // control characters, and only as much of it as the limit leaves room for. False when
    // nothing changed (read-only, no room, nothing to insert).
    bool Insert(std::wstring_view typed);
    bool Backspace(); // the selection, else the character before the caret
    bool Delete();    // the selection, else the character after the caret

    int Caret() const { return caret_; }
    int SelStart() const { return std::min(anchor_, caret_); }
    int SelEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    std::wstring SelectedText() const;
    // Selects [start, end); end -1 (or beyond the text) is the end; start -1 selects nothing
    // and puts the caret at the end.
    void SetSel(int start, int end);
    // Moves the caret to `position` (clamped), extending the selection or dropping it.
    void MoveCaret(int position, bool extend);

    bool IsPassword() const { return password_; }
    void SetPassword(bool password) { password_ = password; }
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    int MaxChars() const { return maxChars_; }
    // 0 or less: no limit. A text already longer is cut.
    void SetMaxChars(int maxChars);

private:
    bool EraseSelection();
    int Length() const { return static_cast<int>(text_.size()); }

    std::wstring text_;
    int caret_ = 0;
    int anchor_ = 0; // the other end of the selection
    bool password_ = false;
    bool readOnly_ = false;
    int maxChars_ = 0;
};

} // namespace uilib::core
