/*
 * Applies the password rules to typed text: only codes 33 to 126 are kept, the text is cut to the
 * maximum length, and the confirm button's state follows from the kept length.
 */
#include "ui/PasswordRules.h"

bool IsPasswordChar(wchar_t c) {
    return c >= 33 && c <= 126;
}

FilteredPassword FilterPasswordText(std::wstring_view typed) {
    FilteredPassword result;
    const std::wstring_view limited = typed.substr(0, kPasswordMaxChars);
    result.changed = limited.size() != typed.size();
    // Only an empty typed text gets here, so the result stays empty, unchanged and Leave.
    if (limited.empty())
        return result;
    for (wchar_t c : limited) {
        if (IsPasswordChar(c))
            result.text.push_back(c);
        else
            result.changed = true;
    }
    // For example "a!b c" keeps "a!bc" (the blank, code 32, goes), changed is true, and four
    // characters enable the button.
    result.button =
        HasPasswordLength(result.text) ? ConfirmButtonRule::Enable : ConfirmButtonRule::Disable;
    return result;
}

bool HasPasswordLength(std::wstring_view password) {
    return password.size() >= static_cast<size_t>(kPasswordMinChars) &&
           password.size() <= static_cast<size_t>(kPasswordMaxChars);
}
