#pragma once
// A window's controls for Qt's accessibility (which AT-SPI reads on Linux): each accessible
// control an interface under the client widget's, with its role, name, states, bounds, value
// and press action from the core's model; the core's changes sent on as Qt's events.
#include "uilib/core/PaintManager.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <map>

namespace uilib::qt {

class AccessibilityBridge : public core::IAccessibleListener {
public:
    AccessibilityBridge(QWidget* client, core::CPaintManagerUI& pm);
    ~AccessibilityBridge() override;
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    void AccessibleEvent(core::CControlUI& control, core::AccessibleChange change) override;

    // The interface of a control of this window (made when first asked for).
    QAccessibleInterface* InterfaceOf(core::CControlUI* control);
    // Whether `control` is still in the window's tree.
    bool Holds(const core::CControlUI* control) const;
    QWidget* Client() const { return client_; }
    core::CPaintManagerUI& Manager() const { return pm_; }

    // The bridge of a client widget (null: none).
    static AccessibilityBridge* Of(const QObject* client);

private:
    QPointer<QWidget> client_;
    core::CPaintManagerUI& pm_;
    std::map<core::CControlUI*, QAccessible::Id> ids_;
};

} // namespace uilib::qt
