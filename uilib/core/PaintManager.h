#pragma once
// The window side of a control tree, the same on every surface: it owns the tree, arranges and
// paints it, keeps the dirty area, routes mouse and keys to the controls (hit test, hot,
// pushed with capture, focus and the Tab chain, keys offered to the window first) and hands
// the controls' notifications to the window's listeners. The surface feeds it native input
// and paints what it asks for. One window's thread only.
#include "uilib/core/Control.h"

#include <memory>
#include <vector>

namespace uilib::core {

class CListUI;
class AccessibleHints;

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(Notification& notification) = 0;
};

// Sees key messages (the window message numbers WM_KEYDOWN, WM_CHAR with a virtual-key code
// or character) before the focused control; true consumes them.
class IKeyFilter {
public:
    virtual ~IKeyFilter() = default;
    virtual bool PreKey(uint32_t message, uint32_t key, bool shift) = 0;
};

// The surface's ear on a window's tree: told when something needs painting and when the focus
// moved (a native text field follows the focused edit).
class IPaintObserver {
public:
    virtual ~IPaintObserver() = default;
    virtual void DirtyChanged() = 0;
    virtual void FocusChanged(CControlUI* focus) = 0;
};

// A screen reader's ear on a window's tree (the surface's accessibility bridge; tests).
class IAccessibleListener {
public:
    virtual ~IAccessibleListener() = default;
    // Told only of controls in view (a page shown announces itself, not its hidden twin).
    virtual void AccessibleEvent(CControlUI& control, AccessibleChange change) = 0;
    // `control` leaves the tree and is about to go: what a screen reader holds of it must let go.
    virtual void AccessibleGone(CControlUI& /*control*/) {}
};

enum class MouseButton { Left, Right };

// Window message numbers and virtual-key codes the routing uses (the Windows values).
constexpr uint32_t kKeyDownMessage = 0x0100;
constexpr uint32_t kCharMessage = 0x0102;
constexpr uint32_t kKeyBack = 0x08, kKeyTab = 0x09, kKeyReturn = 0x0D, kKeySpace = 0x20,
                   kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26,
                   kKeyRight = 0x27, kKeyDown = 0x28, kKeyDelete = 0x2E;

class CPaintManagerUI : public ControlHost {
public:
    CPaintManagerUI();
    ~CPaintManagerUI() override;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // The window's tree (owned); replacing it drops the old one.
    void AttachRoot(std::unique_ptr<CControlUI> root);
    CControlUI* GetRoot() const { return root_.get(); }
    CControlUI* FindControl(std::wstring_view name) const;
    // The topmost control under `point` (client coordinates), nullptr outside the tree.
    CControlUI* FindControl(Point point) const;

    // Geometry and painting.
    void SetClientSize(Size size);
    Size GetClientSize() const { return clientSize_; }
    // Arranges the tree if anything asked for it; true when it did.
    bool LayoutIfNeeded();
    // The area to paint since the last call (empty: nothing), then forgets it.
    Rect TakeDirty();
    void Paint(Canvas& canvas, ImageSource& images, const Rect& dirty);

    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void SetObserver(IPaintObserver* observer) { observer_ = observer; }
    void AddKeyFilter(IKeyFilter* filter);
    // The program's table for what a screen reader is told (not owned; may be null).
    void AddAccessibleListener(IAccessibleListener* listener);
    void RemoveAccessibleListener(IAccessibleListener* listener);
    void SetAccessibleHints(const AccessibleHints* hints) { accessibleHints_ = hints; }
    const AccessibleHints* GetAccessibleHints() const { return accessibleHints_; }
    void RemoveKeyFilter(IKeyFilter* filter);

    // Input from the surface, in client coordinates.
    void MouseMove(Point point);
    void MouseLeave();
    void MouseDown(Point point, MouseButton button);
    void MouseUp(Point point, MouseButton button);
    // `delta` in wheel units as Windows counts them (120 a notch, positive away from the user).
    void MouseWheel(Point point, int delta);
    // True when the key was taken (by a filter, the Tab chain or the focused control).
    bool KeyDown(uint32_t virtualKey, bool shift);
    bool Char(wchar_t character);
    Cursor CursorAt(Point point) const;
    std::wstring ToolTipAt(Point point) const;

    CControlUI* GetHot() const { return hot_; }
    // Moves the focus along the Tab chain (shown, enabled, focusable controls in layout
    // order), wrapping around; false when the chain is empty.
    bool MoveFocus(bool forward);
    // Whether the focus ring is drawn: from the first key that moves the focus until the
    // next mouse press, as a keyboard user needs it and a mouse user would find it noise.
    bool IsFocusRingShown() const { return focusRing_; }
    // For a window opened from the keyboard (a menu), which the keys then go on driving.
    void ShowFocusRing(bool shown);
    static constexpr Argb kFocusRingColor = 0xFF1E90FF; // reads on the light and dark pages

    // ControlHost.
    void Invalidate(const Rect& rect) override;
    void NeedLayout() override;
    void SendNotify(Notification& notification) override;
    CControlUI* GetFocus() const override { return focus_; }
    void SetFocus(CControlUI* control) override;
    void ControlRemoved(CControlUI* control) override;
    void AccessibleChanged(CControlUI& control, AccessibleChange change) override;

private:
    // The control that takes a click at `hit`: it, or its nearest ancestor that wants the
    // mouse; nullptr when none does.
    static CControlUI* MouseTarget(CControlUI* hit);
    static CListUI* ListOf(CControlUI* control);
    void SetHotControl(CControlUI* control);
    std::vector<CControlUI*> TabChain() const;
    // The arrows: along the Tab chain inside `scope` (a list), else along the whole chain.
    bool MoveFocusWithin(CControlUI* scope, bool forward);
    static Rect FocusRingRect(const CControlUI& control);

    std::unique_ptr<CControlUI> root_;
    Size clientSize_;
    bool layoutNeeded_ = true;
    Rect dirty_;
    Point mouse_;
    CControlUI* hot_ = nullptr;
    CControlUI* pushed_ = nullptr; // has the mouse captured while the button is down
    CControlUI* focus_ = nullptr;
    bool focusRing_ = false;
    CListUI* hotList_ = nullptr;
    std::vector<INotifyUI*> notifiers_;
    std::vector<IKeyFilter*> keyFilters_;
    IPaintObserver* observer_ = nullptr;
    const AccessibleHints* accessibleHints_ = nullptr;
    std::vector<IAccessibleListener*> accessibleListeners_;
};

} // namespace uilib::core
