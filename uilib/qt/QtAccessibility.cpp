// The core's accessibility model handed to Qt's.
#include "uilib/qt/QtAccessibility.h"

#include "uilib/core/Accessibility.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"

#include <QAccessibleWidget>
#include <QWindow>
#include <mutex>

namespace uilib::qt {

namespace {

using core::AccessibleInfo;
using core::AccessibleRole;
using core::CControlUI;

// Maps each client widget to its bridge. The constructor adds the entry and the destructor erases
// every entry that points at that bridge, so Of() finds a bridge only while it exists. The map is
// a function-local static, so it is built on first use.
std::map<const QObject*, AccessibilityBridge*>& Bridges() {
    static std::map<const QObject*, AccessibilityBridge*> bridges;
    return bridges;
}

// Switch and Check both become CheckBox, and Edit and ProtectedEdit both become EditableText.
// Hidden falls through to NoRole.
QAccessible::Role QtRole(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return QAccessible::Button;
    case AccessibleRole::Switch:
    case AccessibleRole::Check:
        return QAccessible::CheckBox;
    case AccessibleRole::Edit:
    case AccessibleRole::ProtectedEdit:
        return QAccessible::EditableText;
    case AccessibleRole::Text:
        return QAccessible::StaticText;
    case AccessibleRole::ProgressBar:
        return QAccessible::ProgressBar;
    case AccessibleRole::List:
        return QAccessible::List;
    case AccessibleRole::ListItem:
        return QAccessible::ListItem;
    case AccessibleRole::Menu:
        return QAccessible::PopupMenu;
    case AccessibleRole::MenuItem:
        return QAccessible::MenuItem;
    case AccessibleRole::Page:
        return QAccessible::Pane;
    case AccessibleRole::Hidden:
        break;
    }
    return QAccessible::NoRole;
}

// Maps only the top-left corner into screen coordinates and keeps the size. With no client widget,
// for instance once the QPointer has cleared, it yields an empty QRect.
QRect ScreenRect(QWidget* client, const core::Rect& r) {
    if (!client)
        return {};
    return QRect(client->mapToGlobal(QPoint(r.x, r.y)), QSize(r.width, r.height));
}

// Qt hands in screen coordinates, but control rects are kept in client coordinates, so the point
// is mapped into the client first. Only the direct accessible children of parent are tested, and
// the first shown one whose rect contains the point wins. Returns null when there is no client or
// no hit.
QAccessibleInterface* ChildAtPoint(AccessibilityBridge& bridge, CControlUI& parent, int x, int y) {
    if (!bridge.Client())
        return nullptr;
    const QPoint local = bridge.Client()->mapFromGlobal(QPoint(x, y));
    for (CControlUI* c : core::AccessibleChildren(parent, bridge.Manager().GetAccessibleHints()))
        if (c->IsShown() && c->GetRect().Contains({local.x(), local.y()}))
            return bridge.InterfaceOf(c);
    return nullptr;
}

// One control.
class ControlInterface : public QAccessibleInterface,
                         public QAccessibleActionInterface,
                         public QAccessibleValueInterface {
public:
    // Keeps a raw control pointer that Qt may hold on to after the control is destroyed. For that
    // reason every query that touches control_ first checks isValid().
    ControlInterface(AccessibilityBridge& bridge, CControlUI* control)
        : bridge_(bridge), control_(control) {}

    // Valid only while the bridge can still reach the pointer by walking down from the window's
    // root. The walk compares addresses and never reads through control_.
    bool isValid() const override { return bridge_.Holds(control_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return bridge_.Client() ? bridge_.Client()->window()->windowHandle() : nullptr;
    }
    // A control with no accessible parent sits directly under the client widget, so the client's
    // own interface, built by Factory, is returned instead.
    QAccessibleInterface* parent() const override {
        if (!isValid())
            return nullptr;
        CControlUI* p = core::AccessibleParent(*control_, Hints());
        return p ? bridge_.InterfaceOf(p) : QAccessible::queryAccessibleInterface(bridge_.Client());
    }
    // The child list is recomputed on every call, and an out-of-range index gives null.
    QAccessibleInterface* child(int index) const override {
        const auto children = Children();
        return index >= 0 && index < static_cast<int>(children.size())
                   ? bridge_.InterfaceOf(children[static_cast<size_t>(index)])
                   : nullptr;
    }
    int childCount() const override { return static_cast<int>(Children().size()); }
    // Pointer comparison works because InterfaceOf hands back the same cached interface for a
    // control on every call. Gives -1 when the interface is not among the current children.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto children = Children();
        for (size_t i = 0; i < children.size(); ++i)
            if (bridge_.InterfaceOf(children[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return isValid() ? ChildAtPoint(bridge_, *control_, x, y) : nullptr;
    }
    // Name comes from info.name. Value gives the numeric value when the control carries one, so a
    // value of 40 reads "40". Otherwise Value gives the live text, but only for the Edit role, so
    // a ProtectedEdit gives nothing. Every other text kind is empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const AccessibleInfo info = Info();
        if (t == QAccessible::Name)
            return QString::fromStdWString(info.name);
        if (t == QAccessible::Value) {
            if (info.value)
                return QString::number(info.value->value);
            if (info.role == AccessibleRole::Edit)
                return QString::fromStdWString(control_->GetText());
        }
        return {};
    }
    // Ignored: names and values cannot be set through accessibility.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return isValid() ? ScreenRect(bridge_.Client(), control_->GetRect()) : QRect();
    }
    QAccessible::Role role() const override {
        return isValid() ? QtRole(Info().role) : QAccessible::NoRole;
    }
    // An invalid control reports only the invalid flag. Otherwise each flag is read from
    // info.states, and invisible is set when the Showing bit is clear. Checkable follows the role,
    // and editable covers Edit plus any control carrying the Protected bit.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const AccessibleInfo info = Info();
        s.disabled = (info.states & core::kStateDisabled) != 0;
        s.invisible = (info.states & core::kStateShowing) == 0;
        s.focusable = (info.states & core::kStateFocusable) != 0;
        s.focused = (info.states & core::kStateFocused) != 0;
        s.checkable = info.role == AccessibleRole::Switch || info.role == AccessibleRole::Check;
        s.checked = (info.states & core::kStateChecked) != 0;
        s.passwordEdit = (info.states & core::kStateProtected) != 0;
        s.editable = info.role == AccessibleRole::Edit || s.passwordEdit;
        return s;
    }
    // The action interface is always offered. The value interface is offered only while the
    // control is valid and carries a value, so other controls expose no value to assistive tools.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && isValid() && Info().value)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface: "press" for what a click does, "focus" for edits.
    QStringList actionNames() const override {
        // Press is listed only for a control with a default action that is not disabled. Focus is
        // listed for any focusable control, and an invalid control lists nothing.
        if (!isValid())
            return {};
        const AccessibleInfo info = Info();
        QStringList names;
        if (info.hasDefaultAction && !(info.states & core::kStateDisabled))
            names << pressAction();
        if (info.states & core::kStateFocusable)
            names << setFocusAction();
        return names;
    }
    // Names are compared with Qt's standard press and set-focus names, and any other name does
    // nothing.
    void doAction(const QString& name) override {
        if (!isValid())
            return;
        if (name == pressAction())
            control_->Activate(); // may end the window: nothing of it is used afterwards
        else if (name == setFocusAction())
            control_->SetFocus();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleValueInterface: the progress bars, read only.
    QVariant currentValue() const override { return Info().value ? Info().value->value : 0; }
    // Ignored, so the value is read only. Like the current value, maximumValue and minimumValue
    // report 0 when the control carries no value.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Info().value ? Info().value->max : 0; }
    QVariant minimumValue() const override { return Info().value ? Info().value->min : 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The hints come from the window's paint manager and are passed to every core query, so
    // Describe, AccessibleChildren and AccessibleParent judge controls alike.
    const core::AccessibleHints* Hints() const { return bridge_.Manager().GetAccessibleHints(); }
    AccessibleInfo Info() const { return core::Describe(*control_, Hints()); }
    // An invalid control has no children.
    std::vector<CControlUI*> Children() const {
        if (!isValid())
            return {};
        return core::AccessibleChildren(*control_, Hints());
    }

    // The bridge owns this interface's id and deletes it through Qt when the bridge itself is
    // destroyed.
    AccessibilityBridge& bridge_;
    // Not owned; only dereferenced after Holds() has found it in the tree.
    CControlUI* control_;
};

// The client widget: its children are the window's top accessible controls.
class ClientInterface : public QAccessibleWidget {
public:
    // A popup window's client is reported with the PopupMenu role, and any other client with the
    // Client role.
    ClientInterface(QWidget* widget, bool popup)
        : QAccessibleWidget(widget, popup ? QAccessible::PopupMenu : QAccessible::Client) {}

    // The bridge is looked up through widget() on each call. With no bridge or no root, the client
    // has no children.
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto children = Children();
        AccessibilityBridge* bridge = AccessibilityBridge::Of(widget());
        return bridge && index >= 0 && index < static_cast<int>(children.size())
                   ? bridge->InterfaceOf(children[static_cast<size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto children = Children();
        AccessibilityBridge* bridge = AccessibilityBridge::Of(widget());
        for (size_t i = 0; bridge && i < children.size(); ++i)
            if (bridge->InterfaceOf(children[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    // Hit-tests the root's accessible children, the same list that child() and indexOfChild()
    // walk.
    QAccessibleInterface* childAt(int x, int y) const override {
        AccessibilityBridge* bridge = AccessibilityBridge::Of(widget());
        CControlUI* root = bridge ? bridge->Manager().GetRoot() : nullptr;
        return root ? ChildAtPoint(*bridge, *root, x, y) : nullptr;
    }

private:
    std::vector<CControlUI*> Children() const {
        AccessibilityBridge* bridge = AccessibilityBridge::Of(widget());
        CControlUI* root = bridge ? bridge->Manager().GetRoot() : nullptr;
        if (!root)
            return {};
        return core::AccessibleChildren(*root, bridge->Manager().GetAccessibleHints());
    }
};

// Builds an interface only for widgets registered as a bridge's client. Every other object gets
// null, which leaves it to Qt's other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !AccessibilityBridge::Of(widget))
        return nullptr;
    return new ClientInterface(widget, widget->window()->windowType() == Qt::Popup);
}

} // namespace

// The factory is installed once per process, however many bridges are made. Each bridge then
// registers under its client widget and listens to its paint manager for changes.
AccessibilityBridge::AccessibilityBridge(QWidget* client, core::CPaintManagerUI& pm)
    : client_(client), pm_(pm) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(Factory); });
    Bridges()[client] = this;
    pm_.AddAccessibleListener(this);
}

// The listener is removed first so no change arrives during teardown. Map entries are erased by
// value, because client_ may already have cleared. Each id registered by InterfaceOf is then
// deleted through Qt, which also deletes its ControlInterface.
AccessibilityBridge::~AccessibilityBridge() {
    pm_.RemoveAccessibleListener(this);
    for (auto it = Bridges().begin(); it != Bridges().end();)
        it = it->second == this ? Bridges().erase(it) : std::next(it);
    for (const auto& [control, id] : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

AccessibilityBridge* AccessibilityBridge::Of(const QObject* client) {
    const auto it = Bridges().find(client);
    return it == Bridges().end() ? nullptr : it->second;
}

// Creates one interface per control on first request and registers it with Qt, keeping the id so
// later calls return the same object. Entries stay until the bridge is destroyed, so a control
// that leaves the tree keeps an interface that reports invalid. A null control gives null.
QAccessibleInterface* AccessibilityBridge::InterfaceOf(core::CControlUI* control) {
    if (!control)
        return nullptr;
    if (const auto it = ids_.find(control); it != ids_.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new ControlInterface(*this, control);
    ids_[control] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// A depth-first walk with an explicit stack, descending only into containers. Its cost grows with
// the size of the tree and is paid on every validity check. A null control returns false without
// walking.
bool AccessibilityBridge::Holds(const core::CControlUI* control) const {
    // Searched from the root: a control that left the tree may be gone already.
    std::vector<core::CControlUI*> pending;
    if (core::CControlUI* root = pm_.GetRoot())
        pending.push_back(root);
    while (control && !pending.empty()) {
        core::CControlUI* c = pending.back();
        pending.pop_back();
        if (c == control)
            return true;
        if (auto* container = dynamic_cast<core::CContainerUI*>(c))
            for (int i = 0; i < container->GetCount(); ++i)
                pending.push_back(container->GetItemAt(i));
    }
    return false;
}

// Does nothing unless an assistive tool is active and the client widget still exists. The
// control's interface is made on demand so the event has a target.
void AccessibilityBridge::AccessibleEvent(core::CControlUI& control,
                                          core::AccessibleChange change) {
    if (!QAccessible::isActive() || !client_)
        return;
    QAccessibleInterface* iface = InterfaceOf(&control);
    switch (change) {
    case core::AccessibleChange::Name: {
        QAccessibleEvent event(iface, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case core::AccessibleChange::Value: {
        // Carries the control's Value text as an int. That is the number for a control with a
        // value, and the edit text parsed as an int for an edit, which gives 0 when it is not
        // numeric.
        QAccessibleValueChangeEvent event(iface, iface->text(QAccessible::Value).toInt());
        QAccessible::updateAccessibility(&event);
        break;
    }
    case core::AccessibleChange::State: {
        QAccessible::State changed;
        // Checked and disabled are both flagged as changed, whichever of them actually moved.
        changed.checked = changed.disabled = true;
        QAccessibleStateChangeEvent event(iface, changed);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case core::AccessibleChange::Shown: {
        QAccessibleEvent event(iface, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case core::AccessibleChange::Focus: {
        // An edit's native field reports its own focus.
        if (dynamic_cast<core::CEditUI*>(&control))
            break;
        QAccessibleEvent event(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

} // namespace uilib::qt
