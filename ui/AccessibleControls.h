#pragma once
// What a screen reader is told about the window's own controls where their class does not
// tell: the switches (buttons whose picture shows on or off), the names of icon-only buttons
// and of edits in the program's language, and each page's name (its title).
#include "uilib/core/Accessibility.h"

class AccessibleControls : public uilib::core::AccessibleHints {
public:
    std::optional<uilib::core::AccessibleRole>
    RoleFor(const uilib::core::CControlUI& control) const override;
    std::wstring NameFor(const uilib::core::CControlUI& control) const override;
    std::optional<bool> CheckedFor(const uilib::core::CControlUI& control) const override;

    // The one instance the program's windows share.
    static const AccessibleControls& Instance();
};
