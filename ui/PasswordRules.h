#pragma once
// The input rules of the password fields, apart from the controls that apply them.
#include <string>
#include <string_view>

inline constexpr int kPasswordMinChars = 4;
inline constexpr int kPasswordMaxChars = 16; // also the limit of the hint fields

// What the filter does to a confirm button after a text change.
enum class ConfirmButtonRule { Leave, Enable, Disable };

struct FilteredPassword {
    std::wstring text;    // at most 16 characters, each from '!' to '~'
    bool changed = false; // the field must be written back (caret to the end)
    ConfirmButtonRule button = ConfirmButtonRule::Leave;
};

// A password character: codes 33 to 126, so no blank, no control character, nothing beyond
// printable ASCII.
bool IsPasswordChar(wchar_t c);

// The typed (or pasted) text of a password field after the rules: cut to 16 characters, every
// other character removed. An empty field leaves its button as it was; otherwise the button
// is enabled for 4 to 16 kept characters and disabled for fewer.
FilteredPassword FilterPasswordText(std::wstring_view typed);

// A length the drive accepts for a password (the old-password check of the change page).
bool HasPasswordLength(std::wstring_view password);
