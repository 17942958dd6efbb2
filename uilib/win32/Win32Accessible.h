#pragma once
// A window's controls for Windows screen readers: an IAccessible for the client area, answered
// to WM_GETOBJECT, whose children are the core's accessible controls, each an IAccessible of its
// own (role, name, states, screen location, value, default action, hit test, focus); the core's
// changes sent on with NotifyWinEvent. Objects handed out may outlive the window and its
// controls: once either has gone they answer CO_E_OBJNOTCONNECTED.
#include "uilib/core/PaintManager.h"

#include <memory>

#include "uilib/win32/WinHeaders.h"

namespace uilib::win32 {

class Win32NativeWindow;
struct AccessibleLink;

class AccessibilityBridge : public core::IAccessibleListener {
public:
    explicit AccessibilityBridge(Win32NativeWindow& window);
    ~AccessibilityBridge() override;
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // WM_GETOBJECT on the window: the client object for OBJID_CLIENT; 0 leaves the question to
    // the system.
    LRESULT GetObject(WPARAM w, LPARAM l);
    // WM_GETOBJECT on the native field: the object of the edit it stands for (the system's focus
    // event names the field), 0 when none.
    LRESULT GetFieldObject(WPARAM w, LPARAM l, core::CControlUI* edit);

    void AccessibleEvent(core::CControlUI& control, core::AccessibleChange change) override;
    void AccessibleGone(core::CControlUI& control) override;

    // The child id events name `control` by (negative: any descendant of the client), 0 when
    // it has none yet.
    LONG ChildIdOf(const core::CControlUI* control) const;

private:
    std::shared_ptr<AccessibleLink> link_;
};

} // namespace uilib::win32
