#pragma once
// What a control tree reports to the window that holds it (the core window logic, then the
// surface). A tree without a host (being built, or not yet added) reports nothing.
#include "platform/Messaging.h"
#include "uilib/core/Geometry.h"

#include <string>

namespace uilib::core {

class CControlUI;

// What changed in a control that a screen reader announces.
enum class AccessibleChange { Name, Value, State, Shown, Focus };

// One control event: its type ("click", "selectchanged", "textchanged", "killfocus",
// "itemclick", "link"), the control that raised it, and the mouse position in client
// coordinates of the window.
struct Notification {
    std::wstring type;
    CControlUI* sender = nullptr;
    Point mouse;
    platform::WParam wParam = 0;
    platform::LParam lParam = 0;
};

class ControlHost {
public:
    virtual ~ControlHost() = default;
    // This part of the window needs painting again.
    virtual void Invalidate(const Rect& rect) = 0;
    // Sizes, positions or visibility changed: arrange the tree again before the next paint.
    virtual void NeedLayout() = 0;
    virtual void SendNotify(Notification& notification) = 0;
    // Keyboard focus: the control that has it, and moving it (nullptr: none).
    virtual CControlUI* GetFocus() const = 0;
    virtual void SetFocus(CControlUI* control) = 0;
    // A control is leaving the tree: the host forgets it (hot, pushed, focus, capture).
    virtual void ControlRemoved(CControlUI* control) = 0;
    // Its text, value or state changed, or it came into view.
    virtual void AccessibleChanged(CControlUI& /*control*/, AccessibleChange /*change*/) {}
};

} // namespace uilib::core
