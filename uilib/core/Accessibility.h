#pragma once
// What a screen reader is told about a window's controls: each control's role, name, states,
// bounds, value and default action, worked out from its class and attributes, with the program's
// own table (`AccessibleHints`) where the class alone does not tell. Surfaces hand this to the
// system's accessibility interface; nothing here knows a toolkit.
#include "uilib/core/Control.h"

#include <optional>
#include <string>
#include <vector>

namespace uilib::core {

enum class AccessibleRole {
    Hidden, // decorative, or a layout box whose children stand for it
    Button,
    Switch, // an option used as an on/off toggle
    Check,
    Edit,
    ProtectedEdit,
    Text,
    ProgressBar,
    List,
    ListItem,
    Menu,
    MenuItem,
    Page,
};

enum AccessibleState : unsigned {
    kStateDisabled = 1u << 0,
    kStateFocused = 1u << 1,
    kStateFocusable = 1u << 2,
    kStateChecked = 1u << 3,
    kStateShowing = 1u << 4,
    kStateProtected = 1u << 5,
};

struct AccessibleValue {
    int value = 0;
    int min = 0;
    int max = 100;
};

struct AccessibleInfo {
    AccessibleRole role = AccessibleRole::Hidden;
    std::wstring name;
    unsigned states = 0;
    Rect bounds;                          // window client coordinates
    std::optional<AccessibleValue> value; // progress bars
    bool hasDefaultAction = false;        // "press": what Space, Enter or a click does
};

// The program's knowledge of its own controls.
class AccessibleHints {
public:
    virtual ~AccessibleHints() = default;
    // A role that overrides the class's; nullopt: the class decides.
    virtual std::optional<AccessibleRole> RoleFor(const CControlUI& /*control*/) const {
        return std::nullopt;
    }
    // The name of a control that shows no text (icon-only buttons, pages); empty: none.
    virtual std::wstring NameFor(const CControlUI& /*control*/) const { return {}; }
    // Whether a switch that is not an option is on; nullopt: the class decides.
    virtual std::optional<bool> CheckedFor(const CControlUI& /*control*/) const {
        return std::nullopt;
    }
};

AccessibleRole RoleOf(const CControlUI& control, const AccessibleHints* hints = nullptr);
AccessibleInfo Describe(const CControlUI& control, const AccessibleHints* hints = nullptr);
// The accessible controls under `root` (not `root` itself) as a screen reader lists them:
// shown controls with a role, in reading order; a control's accessible children are those of
// its descendants whose nearest accessible ancestor it is.
std::vector<CControlUI*> AccessibleChildren(CControlUI& root, const AccessibleHints* hints);
// The nearest shown accessible ancestor of `control`, nullptr when it is at the top.
CControlUI* AccessibleParent(CControlUI& control, const AccessibleHints* hints);
const char* RoleName(AccessibleRole role);

} // namespace uilib::core
