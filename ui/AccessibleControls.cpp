// The program's table of accessible roles and names.
#include "ui/AccessibleControls.h"

#include "shell/Language.h"
#include "ui/Palette.h"
#include "uilib/CButtonUI.h"
#include "uilib/COptionUI.h"
#include "uilib/CTabLayoutUI.h"

using uilib::core::AccessibleRole;
using uilib::core::CControlUI;

namespace {

// One override, found by the control's exact name. Role kByClass leaves the role to the library,
// and key is looked up with LookupText.
struct Row {
    const wchar_t* control;
    AccessibleRole role; // Hidden: the class decides
    const wchar_t* key;  // the name's text key; nullptr: its own text
};

// Hidden doubles as the no-override mark, since RoleFor returns nullopt for it; a row therefore
// cannot force Hidden.
constexpr AccessibleRole kByClass = AccessibleRole::Hidden;

// RowOf searches these rows in order, and the first row whose name equals the control's wins.
const Row kRows[] = {
    // The title bar.
    {ControlName(L"title_logo"), kByClass, TextKey(L"A11y_Home")},
    {ControlName(L"aboutbtn"), kByClass, TextKey(L"A11y_More")},
    {ControlName(L"safeRemove"), kByClass, TextKey(L"A11y_Eject")},
    {ControlName(L"minbtn"), kByClass, TextKey(L"A11y_Minimise")},
    {ControlName(L"closebtn"), kByClass, TextKey(L"A11y_Close")},
    // The security switches.
    {ControlName(L"Btn_SafePwd_mode"), AccessibleRole::Switch, TextKey(L"A11y_PasswordSwitch")},
    {ControlName(L"Btn_SafePwd_mode_n"), AccessibleRole::Switch, TextKey(L"A11y_PasswordSwitch")},
    {ControlName(L"Btn_manage_setPwd"), AccessibleRole::Switch, TextKey(L"A11y_PasswordSwitch")},
    {ControlName(L"Btn_SafeFP_mode"), AccessibleRole::Switch, TextKey(L"A11y_FingerprintSwitch")},
    // Icon-only buttons of the pages.
    {ControlName(L"btn_AddFP1"), kByClass, TextKey(L"A11y_AddFingerprint")},
    {ControlName(L"readmore_btn"), kByClass, TextKey(L"A11y_MoreInfo")},
    {ControlName(L"btn_FpFail_FAQ"), kByClass, TextKey(L"A11y_FingerprintHelp")},
    // The eyes that show a password: buttons, though the layouts make them options.
    {ControlName(L"btn_showpasswd"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_showCheckpasswd"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_FP_showpasswd"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_addshowpasswd1"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_addshowpasswd2"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_showpasswd1"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_showpasswd2"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_showpasswd3"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    {ControlName(L"btn_showpasswd_Del"), AccessibleRole::Switch, TextKey(L"A11y_ShowPassword")},
    // The password edits.
    {ControlName(L"login_edit"), kByClass, TextKey(L"A11y_Password")},
    {ControlName(L"FP_login_edit"), kByClass, TextKey(L"A11y_Password")},
    {ControlName(L"Check_edit"), kByClass, TextKey(L"A11y_Password")},
    {ControlName(L"delete_edit"), kByClass, TextKey(L"A11y_Password")},
    {ControlName(L"add_first_edit"), kByClass, TextKey(L"A11y_NewPassword")},
    {ControlName(L"add_sec_edit"), kByClass, TextKey(L"A11y_ConfirmPassword")},
    {ControlName(L"add_Tip_edit"), kByClass, TextKey(L"A11y_PasswordHint")},
    {ControlName(L"modify_Old_edit"), kByClass, TextKey(L"A11y_CurrentPassword")},
    {ControlName(L"modify_first_edit"), kByClass, TextKey(L"A11y_NewPassword")},
    {ControlName(L"modify_sec_edit"), kByClass, TextKey(L"A11y_ConfirmPassword")},
    {ControlName(L"modify_Tip_edit"), kByClass, TextKey(L"A11y_PasswordHint")},
    // A fingerprint list item.
    {ControlName(L"fp_name_edit1"), kByClass, TextKey(L"A11y_FingerprintName")},
    {ControlName(L"modify"), kByClass, TextKey(L"A11y_Rename")},
    {ControlName(L"save"), kByClass, TextKey(L"A11y_SaveName")},
    {ControlName(L"btn_editcencel"), kByClass, TextKey(L"A11y_CancelRename")},
    {ControlName(L"delete"), kByClass, TextKey(L"A11y_DeleteFingerprint")},
    // The capacity bar, and the page that shows only a spinner.
    {ControlName(L"slider_operator_size"), kByClass, TextKey(L"A11y_CapacityUsed")},
    {ControlName(L"Page_Wait"), kByClass, TextKey(L"A11y_Wait")},
    // A drive of the drive list.
    {ControlName(L"remove_btn"), kByClass, TextKey(L"A11y_Eject")},
};

// An exact name match comes first. Failing that, a control whose name contains back or Back and
// that shows no text gets the shared kBack row. For example, a textless "btn_manageFP_back" is
// named by A11y_Back, while a back-named control that has text gets nullptr. kBack's empty name is
// never compared; that row is only returned.
const Row* RowOf(const CControlUI& control) {
    const std::wstring& name = control.GetName();
    for (const Row& row : kRows)
        if (name == row.control)
            return &row;
    // Every back arrow is named "...back..." and shows no text.
    const bool backArrow =
        (name.find(L"back") != std::wstring::npos || name.find(L"Back") != std::wstring::npos) &&
        control.GetText().empty();
    static const Row kBack{L"", kByClass, TextKey(L"A11y_Back")};
    return backArrow ? &kBack : nullptr;
}

// The first text shown on a page: its title.
std::wstring FirstText(const CControlUI& page, const AccessibleControls& hints) {
    // AccessibleChildren takes a mutable control, hence the cast.
    auto& mutablePage = const_cast<CControlUI&>(page);
    // Hidden children are skipped. A child's role is this table's override where there is one,
    // else its class's role, and the first Text child's described name is the title. A page with
    // no shown text gets an empty name.
    for (CControlUI* c : uilib::core::AccessibleChildren(mutablePage, &hints)) {
        if (!c->IsShown())
            continue;
        if (hints.RoleFor(*c).value_or(uilib::core::RoleOf(*c)) == AccessibleRole::Text)
            return uilib::core::Describe(*c, &hints).name;
    }
    return {};
}

} // namespace

// Returns nullopt for controls without a row and for rows marked kByClass, leaving the role to the
// control's class.
std::optional<AccessibleRole> AccessibleControls::RoleFor(const CControlUI& control) const {
    if (const Row* row = RowOf(control); row && row->role != kByClass)
        return row->role;
    return std::nullopt;
}

// A row's key wins. Otherwise a direct child of a tab layout counts as a page and is named by its
// first text; any other control gets an empty name.
std::wstring AccessibleControls::NameFor(const CControlUI& control) const {
    if (const Row* row = RowOf(control))
        return LookupText(row->key);
    if (dynamic_cast<const CTabLayoutUI*>(control.GetParent()))
        return FirstText(control, *this);
    return {};
}

// Only Switch rows on button controls report a state. An option is ruled out after the button cast
// and answers nullopt, because its selection already tells. For the others, on means the normal
// image's name contains kSwitchOn or kSwitchOnDark; any other image reads as off.
std::optional<bool> AccessibleControls::CheckedFor(const CControlUI& control) const {
    const Row* row = RowOf(control);
    auto* button = dynamic_cast<const CButtonUI*>(&control);
    if (!row || row->role != AccessibleRole::Switch || !button)
        return std::nullopt;
    if (dynamic_cast<const COptionUI*>(&control))
        return std::nullopt; // an option knows whether it is selected
    const std::wstring image = button->GetNormalImage();
    return image.find(palette::kSwitchOn) != std::wstring::npos ||
           image.find(palette::kSwitchOnDark) != std::wstring::npos;
}

// Built on the first call as a function-local static and shared from then on.
const AccessibleControls& AccessibleControls::Instance() {
    static const AccessibleControls instance;
    return instance;
}
