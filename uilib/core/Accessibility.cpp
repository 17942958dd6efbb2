// Roles, names and states of controls for screen readers.
#include "uilib/core/Accessibility.h"

#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/List.h"
#include "uilib/core/MenuElement.h"
#include "uilib/core/Option.h"
#include "uilib/core/Progress.h"
#include "uilib/core/TabLayout.h"
#include "uilib/core/Text.h"

#include <cwctype>

namespace uilib::core {

namespace {

// An empty string counts as blank too, so a name made only of spaces counts as no name.
bool Blank(const std::wstring& text) {
    for (wchar_t c : text)
        if (!std::iswspace(static_cast<wint_t>(c)))
            return false;
    return true;
}

// A text control's markup is reduced to its plain text, so tags never reach the reader; any other
// control gives its own text.
std::wstring ShownText(const CControlUI& control) {
    if (auto* text = dynamic_cast<const CTextUI*>(&control))
        return text->GetMarkup().Plain();
    return control.GetText();
}

// Checks run in order and the first match wins. The parent's kind comes first, so any child of a
// tab layout is a page and any child of a list is an item, whatever its own class. After that the
// control's own class decides, with the list checked before the general container test.
AccessibleRole ClassRole(const CControlUI& control) {
    const CContainerUI* parent = control.GetParent();
    if (parent && dynamic_cast<const CTabLayoutUI*>(parent))
        return AccessibleRole::Page;
    if (parent && dynamic_cast<const CListUI*>(parent))
        return AccessibleRole::ListItem;
    if (dynamic_cast<const CMenuElementUI*>(&control))
        return AccessibleRole::MenuItem;
    if (dynamic_cast<const COptionUI*>(&control))
        return AccessibleRole::Check;
    if (dynamic_cast<const CButtonUI*>(&control))
        return AccessibleRole::Button;
    if (auto* edit = dynamic_cast<const CEditUI*>(&control))
        return edit->IsPasswordMode() ? AccessibleRole::ProtectedEdit : AccessibleRole::Edit;
    if (dynamic_cast<const CProgressUI*>(&control))
        return AccessibleRole::ProgressBar;
    if (dynamic_cast<const CListUI*>(&control))
        return AccessibleRole::List;
    if (dynamic_cast<const CContainerUI*>(&control))
        return AccessibleRole::Hidden; // a layout box: its children speak for it
    // Labels, texts and bare controls: text when they show some, else decoration.
    if (dynamic_cast<const CLabelUI*>(&control) && !Blank(ShownText(control)))
        return AccessibleRole::Text;
    return AccessibleRole::Hidden;
}

// Only these roles take a checked state from an option's selection.
bool Toggles(AccessibleRole role) {
    return role == AccessibleRole::Switch || role == AccessibleRole::Check ||
           role == AccessibleRole::MenuItem;
}

} // namespace

// A role given by the hints overrides the role taken from the class.
AccessibleRole RoleOf(const CControlUI& control, const AccessibleHints* hints) {
    if (hints)
        if (auto role = hints->RoleFor(control))
            return *role;
    return ClassRole(control);
}

AccessibleInfo Describe(const CControlUI& control, const AccessibleHints* hints) {
    AccessibleInfo info;
    info.role = RoleOf(control, hints);
    info.bounds = control.GetRect();
    const bool isEdit =
        info.role == AccessibleRole::Edit || info.role == AccessibleRole::ProtectedEdit;
    // An edit's text is its value, not its name: its name is its tooltip, else its prompt.
    std::wstring name = isEdit ? std::wstring() : ShownText(control);
    // Each step of the name runs only while the name is still blank: shown text (not for edits),
    // tooltip, the hints' name, then an edit's prompt. A name still blank at the end is stored
    // empty.
    if (Blank(name))
        name = control.GetToolTip();
    if (Blank(name) && hints)
        name = hints->NameFor(control);
    if (Blank(name))
        if (auto* edit = dynamic_cast<const CEditUI*>(&control))
            name = edit->GetTipValue();
    info.name = Blank(name) ? std::wstring() : name;

    if (!control.IsEnabled())
        info.states |= kStateDisabled;
    if (control.IsShown())
        info.states |= kStateShowing;
    if (control.IsFocusable())
        info.states |= kStateFocusable;
    if (control.IsFocused())
        info.states |= kStateFocused;
    if (info.role == AccessibleRole::ProtectedEdit)
        info.states |= kStateProtected;
    // A selected option counts as checked only when its role toggles, so an option hinted as a
    // plain button reports no check.
    if (auto* option = dynamic_cast<const COptionUI*>(&control);
        option && option->IsSelected() && Toggles(info.role))
        info.states |= kStateChecked;
    // The hints' answer replaces whatever the option gave, setting or clearing the flag.
    if (hints)
        if (auto checked = hints->CheckedFor(control))
            info.states = *checked ? info.states | kStateChecked : info.states & ~kStateChecked;
    if (auto* progress = dynamic_cast<const CProgressUI*>(&control))
        info.value =
            AccessibleValue{progress->GetValue(), progress->GetMinValue(), progress->GetMaxValue()};
    // Controls that are buttons by class, and list items by role, have a default action; a hinted
    // button role alone does not give a control one.
    info.hasDefaultAction = dynamic_cast<const CButtonUI*>(&control) != nullptr ||
                            info.role == AccessibleRole::ListItem;
    return info;
}

namespace {

// Hidden controls are passed through: their visible children are lifted into the nearest speaking
// ancestor's list. For example, a button in a plain layout box inside the root appears as a child
// of the root. Invisible children are left out with their whole subtrees, and a control that is
// not a container adds nothing.
void Collect(CControlUI& control, const AccessibleHints* hints, std::vector<CControlUI*>& out) {
    auto* container = dynamic_cast<CContainerUI*>(&control);
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (!child || !child->IsVisible())
            continue;
        if (RoleOf(*child, hints) != AccessibleRole::Hidden)
            out.push_back(child);
        else
            Collect(*child, hints, out);
    }
}

} // namespace

std::vector<CControlUI*> AccessibleChildren(CControlUI& root, const AccessibleHints* hints) {
    std::vector<CControlUI*> out;
    Collect(root, hints, out);
    return out;
}

// Walks up past hidden ancestors to the first one with a role. Reaching the top (no parent) gives
// nullptr, so the topmost control is never reported as a parent, whatever its role.
CControlUI* AccessibleParent(CControlUI& control, const AccessibleHints* hints) {
    for (CControlUI* c = control.GetParent(); c; c = c->GetParent())
        if (!c->GetParent() || RoleOf(*c, hints) != AccessibleRole::Hidden)
            return c->GetParent() ? c : nullptr;
    return nullptr;
}

const char* RoleName(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Hidden:
        return "hidden";
    case AccessibleRole::Button:
        return "button";
    case AccessibleRole::Switch:
        return "switch";
    case AccessibleRole::Check:
        return "check";
    case AccessibleRole::Edit:
        return "edit";
    case AccessibleRole::ProtectedEdit:
        return "protected edit";
    case AccessibleRole::Text:
        return "text";
    case AccessibleRole::ProgressBar:
        return "progress bar";
    case AccessibleRole::List:
        return "list";
    case AccessibleRole::ListItem:
        return "list item";
    case AccessibleRole::Menu:
        return "menu";
    case AccessibleRole::MenuItem:
        return "menu item";
    case AccessibleRole::Page:
        return "page";
    }
    // Reached only for a value outside the roles listed above.
    return "hidden";
}

} // namespace uilib::core
