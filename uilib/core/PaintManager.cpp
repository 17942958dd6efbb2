/*
 * Implements the paint manager's tree ownership, layout, dirty tracking, painting, listener lists
 * and focus. Controls report changes through the ControlHost overrides: Invalidate grows one dirty
 * rectangle and NeedLayout marks the tree, and both wake the observer. TakeDirty or Paint then
 * arranges the tree over the client area before the dirty area is used. The listener lists hold
 * pointers they do not own, each added at most once, and broadcasts iterate a copy of the list.
 */
#include "uilib/core/PaintManager.h"

#include "uilib/core/List.h"

#include <algorithm>

namespace uilib::core {
namespace {

// Appends a non-null pointer only when it is absent, so adding twice needs only one removal.
template <typename T> void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
    root_.reset(); // its controls report their removal while this is still whole
}

void CPaintManagerUI::AttachRoot(std::unique_ptr<CControlUI> root) {
    // The old tree goes first, then every pointer into it is cleared, since each may name one of
    // its controls.
    root_.reset();
    hot_ = pushed_ = focus_ = nullptr;
    hotList_ = nullptr;
    root_ = std::move(root);
    // The new root is bound to this manager as its host before any layout runs.
    if (root_)
        root_->SetOwner(this, nullptr);
    layoutNeeded_ = true;
    // The whole client area is repainted; the layout itself waits for the next TakeDirty, Paint or
    // mouse event.
    Invalidate({0, 0, clientSize_.width, clientSize_.height});
}

CControlUI* CPaintManagerUI::FindControl(std::wstring_view name) const {
    return root_ ? root_->FindSubControl(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(Point point) const {
    return root_ ? root_->HitTest(point) : nullptr;
}

void CPaintManagerUI::SetClientSize(Size size) {
    // An unchanged size neither relays out nor repaints.
    if (clientSize_ == size)
        return;
    clientSize_ = size;
    layoutNeeded_ = true;
    Invalidate({0, 0, size.width, size.height});
}

bool CPaintManagerUI::LayoutIfNeeded() {
    if (!layoutNeeded_ || !root_)
        return false;
    // The flag is cleared before SetRect, so a NeedLayout raised while arranging schedules another
    // pass instead of being lost.
    layoutNeeded_ = false;
    root_->SetRect({0, 0, clientSize_.width, clientSize_.height});
    return true;
}

Rect CPaintManagerUI::TakeDirty() {
    LayoutIfNeeded();
    // Dirty parts outside the client area are dropped; e.g. a dirty area {-5,0,20,10} on a 100x50
    // client yields {0,0,15,10}.
    const Rect dirty = dirty_.Intersected({0, 0, clientSize_.width, clientSize_.height});
    dirty_ = {};
    return dirty;
}

void CPaintManagerUI::Paint(Canvas& canvas, ImageSource& images, const Rect& dirty) {
    LayoutIfNeeded();
    if (!root_ || dirty.IsEmpty())
        return;
    // Everything, the focus ring included, is clipped to the dirty rectangle, which the
    // PaintContext also carries.
    canvas.PushClip(dirty);
    PaintContext context{canvas, images, dirty};
    root_->Paint(context);
    if (focusRing_ && focus_ && focus_->IsShown())
        canvas.DrawBorder(FocusRingRect(*focus_), 2, 4, kFocusRingColor);
    canvas.PopClip();
}

Rect CPaintManagerUI::FocusRingRect(const CControlUI& control) {
    // Negative insets grow the rectangle by 3 pixels on each side, so the 2-pixel ring lies just
    // outside the control; e.g. {10,10,50,20} becomes {7,7,56,26}.
    return control.GetRect().Deflated(Insets{-3, -3, -3, -3});
}

void CPaintManagerUI::ShowFocusRing(bool shown) {
    if (focusRing_ == shown)
        return;
    focusRing_ = shown;
    // Either way the ring's area is repainted so that it appears or disappears.
    if (focus_)
        Invalidate(FocusRingRect(*focus_));
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    AddOnce(notifiers_, notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    std::erase(notifiers_, notifier);
}

void CPaintManagerUI::AddKeyFilter(IKeyFilter* filter) {
    AddOnce(keyFilters_, filter);
}

void CPaintManagerUI::RemoveKeyFilter(IKeyFilter* filter) {
    std::erase(keyFilters_, filter);
}

void CPaintManagerUI::Invalidate(const Rect& rect) {
    // The observer is woken only on the step from clean to dirty; later invalidations before
    // TakeDirty only grow the union, and an empty rectangle on a clean area wakes nothing.
    const bool wasClean = dirty_.IsEmpty();
    dirty_ = dirty_.United(rect);
    if (observer_ && wasClean && !dirty_.IsEmpty())
        observer_->DirtyChanged();
}

void CPaintManagerUI::NeedLayout() {
    layoutNeeded_ = true;
    // What moved is known after arranging (TakeDirty arranges first): a paint pass is due.
    if (observer_)
        observer_->DirtyChanged();
}

void CPaintManagerUI::SendNotify(Notification& notification) {
    // Stamps the last known mouse position on every notification.
    notification.mouse = mouse_;
    // A listener may remove itself or others while being told.
    const auto notifiers = notifiers_;
    // Each one is checked against the live list, so a listener removed by an earlier one during
    // this pass is never called.
    for (INotifyUI* notifier : notifiers)
        if (std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end())
            notifier->Notify(notification);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    // A control that can't take the focus, or belongs to another host, is ignored and the focus
    // stays where it is; null clears the focus.
    if (control && (!control->IsFocusable() || !control->IsEnabled() || !control->IsShown() ||
                    control->GetHost() != this))
        return;
    if (control == focus_)
        return;
    CControlUI* old = focus_;
    // While the ring is shown, both the old and the new ring areas are invalidated.
    if (focusRing_ && old)
        Invalidate(FocusRingRect(*old));
    focus_ = control;
    if (focusRing_ && control)
        Invalidate(FocusRingRect(*control));
    if (old)
        old->OnFocusChanged(false); // may raise "killfocus"
    // focus_ is checked again after the killfocus callback because a listener there may move the
    // focus; the remaining steps are then left to that nested SetFocus.
    if (focus_ == control && control)
        control->OnFocusChanged(true);
    if (observer_ && focus_ == control)
        observer_->FocusChanged(focus_);
    if (focus_ == control && control)
        AccessibleChanged(*control, AccessibleChange::Focus);
}

void CPaintManagerUI::AddAccessibleListener(IAccessibleListener* listener) {
    AddOnce(accessibleListeners_, listener);
}

void CPaintManagerUI::RemoveAccessibleListener(IAccessibleListener* listener) {
    std::erase(accessibleListeners_, listener);
}

void CPaintManagerUI::AccessibleChanged(CControlUI& control, AccessibleChange change) {
    // Hidden controls produce no events; listeners are called on a snapshot of the list.
    if (accessibleListeners_.empty() || !control.IsShown())
        return;
    const auto listeners = accessibleListeners_;
    for (IAccessibleListener* listener : listeners)
        listener->AccessibleEvent(control, change);
}

void CPaintManagerUI::ControlRemoved(CControlUI* control) {
    // Clears every pointer that names the departing control so none dangles, and tells the
    // observer when it held the focus.
    if (hot_ == control)
        hot_ = nullptr;
    if (pushed_ == control)
        pushed_ = nullptr;
    if (focus_ == control) {
        focus_ = nullptr;
        if (observer_)
            observer_->FocusChanged(nullptr);
    }
    if (static_cast<CControlUI*>(hotList_) == control)
        hotList_ = nullptr;
    const auto listeners = accessibleListeners_;
    for (IAccessibleListener* listener : listeners)
        listener->AccessibleGone(*control);
    // Its last area is repainted and the tree is relaid out, as the controls around it may move.
    if (!control->GetRect().IsEmpty())
        Invalidate(control->GetRect());
    layoutNeeded_ = true;
}

std::vector<CControlUI*> CPaintManagerUI::TabChain() const {
    std::vector<CControlUI*> chain;
    // A recursive lambda that is handed itself walks depth-first, so a container comes before its
    // children; an invisible control drops its whole subtree, while a disabled container still
    // lets its children in.
    const auto walk = [&chain](const auto& self, CControlUI* control) -> void {
        if (!control->IsVisible())
            return;
        if (control->IsFocusable() && control->IsEnabled())
            chain.push_back(control);
        if (auto* container = dynamic_cast<CContainerUI*>(control))
            for (int i = 0; i < container->GetCount(); ++i)
                self(self, container->GetItemAt(i));
    };
    if (root_)
        walk(walk, root_.get());
    return chain;
}

bool CPaintManagerUI::MoveFocus(bool forward) {
    const auto chain = TabChain();
    if (chain.empty())
        return false;
    // With no focused control in the chain, forward starts at the first and backward at the last;
    // otherwise adding n-1 steps back one without going negative, e.g. n=4 at index 0 backward
    // gives (0+3)%4=3.
    const auto at = std::find(chain.begin(), chain.end(), focus_);
    const auto n = static_cast<std::ptrdiff_t>(chain.size());
    std::ptrdiff_t next = 0;
    if (at == chain.end())
        next = forward ? 0 : n - 1;
    else
        next = ((at - chain.begin()) + (forward ? 1 : n - 1)) % n;
    // The ring is turned on before the move, so the new focus is drawn with it.
    ShowFocusRing(true);
    SetFocus(chain[static_cast<size_t>(next)]);
    return true;
}

} // namespace uilib::core
