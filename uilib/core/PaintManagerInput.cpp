// Mouse and key routing of a window's controls.
#include "uilib/core/Edit.h"
#include "uilib/core/List.h"
#include "uilib/core/PaintManager.h"

#include <algorithm>

namespace uilib::core {

// Walks up from the hit control; a control that doesn't want the mouse lets the click fall through
// to its container.
CControlUI* CPaintManagerUI::MouseTarget(CControlUI* hit) {
    for (CControlUI* c = hit; c; c = c->GetParent())
        if (c->WantsMouse())
            return c;
    return nullptr;
}

// Tests each control's parent rather than the control, so a list passed in yields only an
// enclosing list, while an item's child yields the list holding that item.
CListUI* CPaintManagerUI::ListOf(CControlUI* control) {
    for (CControlUI* c = control; c; c = c->GetParent())
        if (auto* list = dynamic_cast<CListUI*>(c->GetParent()))
            return list;
    return nullptr;
}

// Only a real change calls SetHot, once to clear the old control and once to set the new one.
void CPaintManagerUI::SetHotControl(CControlUI* control) {
    if (hot_ != control) {
        if (hot_)
            hot_->SetHot(false);
        hot_ = control;
        if (hot_)
            hot_->SetHot(true);
    }
}

void CPaintManagerUI::MouseMove(Point point) {
    mouse_ = point;
    LayoutIfNeeded();
    if (pushed_) {
        // Captured: only the pushed control can be hot, and only while the mouse is over it.
        SetHotControl(pushed_->GetRect().Contains(point) ? pushed_ : nullptr);
        return;
    }
    CControlUI* hit = FindControl(point);
    CControlUI* target = MouseTarget(hit);
    // A disabled target leaves nothing hot.
    SetHotControl(target && target->IsEnabled() ? target : nullptr);
    CListUI* list = ListOf(hit);
    // Moving from one list to another clears the first list's hot item.
    if (hotList_ && hotList_ != list)
        hotList_->SetHotItem(nullptr);
    hotList_ = list;
    if (list)
        list->SetHotItem(list->ItemOf(hit));
}

void CPaintManagerUI::MouseLeave() {
    if (pushed_)
        return; // captured: the release still comes here
    SetHotControl(nullptr);
    if (hotList_)
        hotList_->SetHotItem(nullptr);
    hotList_ = nullptr;
}

void CPaintManagerUI::MouseDown(Point point, MouseButton button) {
    mouse_ = point;
    LayoutIfNeeded();
    // A press of either button hides the focus ring; only the left button goes on to hit testing.
    ShowFocusRing(false);
    if (button != MouseButton::Left)
        return;
    CControlUI* hit = FindControl(point);
    CControlUI* target = MouseTarget(hit);
    if (!target) {
        // A click on a list item that no child takes: the item's.
        if (CListUI* list = ListOf(hit))
            list->ItemClicked(list->ItemOf(hit));
        return;
    }
    if (!target->IsEnabled())
        return;
    // The focus moves before the control is marked pushed.
    if (target->IsFocusable())
        SetFocus(target);
    // The pressed control holds the capture: until the left button is released, moves only make it
    // hot or not, and MouseLeave is ignored.
    pushed_ = target;
    target->SetPushed(true);
    SetHotControl(target);
}

void CPaintManagerUI::MouseUp(Point point, MouseButton button) {
    mouse_ = point;
    if (button != MouseButton::Left || !pushed_)
        return;
    CControlUI* released = pushed_;
    // Capture ends before Activate runs, and nothing follows that call, so no code here touches
    // the control afterwards.
    pushed_ = nullptr;
    released->SetPushed(false);
    // Releasing outside the pressed control cancels the click, and nothing is activated.
    const bool inside = released->GetRect().Contains(point);
    SetHotControl(inside ? released : nullptr);
    if (inside)
        released->Activate(); // may delete it, or the whole tree
}

void CPaintManagerUI::MouseWheel(Point point, int delta) {
    mouse_ = point;
    // The nearest list at or above the control under the mouse scrolls; with none, the wheel does
    // nothing.
    for (CControlUI* c = FindControl(point); c; c = c->GetParent()) {
        // A positive delta lowers the scroll position; e.g. one notch of 120 at position 200 gives
        // 200 - 40 = 160.
        if (auto* list = dynamic_cast<CListUI*>(c)) {
            // 40 pixels a notch, as the list scrolled before.
            list->SetScrollPos(list->GetScrollPos() - delta / 3);
            return;
        }
    }
}

bool CPaintManagerUI::KeyDown(uint32_t key, bool shift) {
    // Filters see the key first, on a copy of their list; the first one that returns true ends the
    // routing.
    const auto filters = keyFilters_;
    for (IKeyFilter* filter : filters)
        if (filter->PreKey(kKeyDownMessage, key, shift))
            return true;
    // Tab is routed before the focused control is consulted, so an edit never receives it.
    if (key == kKeyTab)
        return MoveFocus(!shift);
    CControlUI* focus = focus_;
    if (!focus || !focus->IsShown() || !focus->IsEnabled())
        return false; // hidden or disabled since it took the focus: it takes no keys
    // An edit takes only editing and caret keys; anything else, Return and the up and down arrows
    // included, goes unhandled rather than to activation or list navigation.
    if (auto* edit = dynamic_cast<CEditUI*>(focus)) {
        const EditModel& m = edit->Model();
        switch (key) {
        case kKeyBack:
            edit->Backspace();
            return true;
        case kKeyDelete:
            edit->DeleteForward();
            return true;
        case kKeyLeft:
            // With a selection and no Shift, Left collapses the selection to its start instead of
            // stepping; otherwise the caret moves back one, extending the selection while Shift is
            // held.
            edit->MoveCaret(m.HasSelection() && !shift ? m.SelStart() : m.Caret() - 1, shift);
            return true;
        case kKeyRight:
            edit->MoveCaret(m.HasSelection() && !shift ? m.SelEnd() : m.Caret() + 1, shift);
            return true;
        case kKeyHome:
            edit->MoveCaret(0, shift);
            return true;
        case kKeyEnd:
            edit->MoveCaret(static_cast<int>(m.Text().size()), shift);
            return true;
        default:
            return false;
        }
    }
    // Space and Return activate the focused control, and its Activate decides the result.
    if (key == kKeySpace || key == kKeyReturn)
        return focus->Activate();
    // Arrows stay inside the list that holds the focused control, or else walk the whole Tab
    // chain; down and right go forward.
    if (key == kKeyUp || key == kKeyLeft || key == kKeyDown || key == kKeyRight)
        return MoveFocusWithin(ListOf(focus), key == kKeyDown || key == kKeyRight);
    return false;
}

bool CPaintManagerUI::MoveFocusWithin(CControlUI* scope, bool forward) {
    if (!scope)
        return MoveFocus(forward);
    std::vector<CControlUI*> chain;
    // Keeps, in chain order, the Tab-chain entries that are `scope` or lie beneath it.
    for (CControlUI* c : TabChain())
        for (CControlUI* p = c; p; p = p->GetParent())
            if (p == scope) {
                chain.push_back(c);
                break;
            }
    const auto at = std::find(chain.begin(), chain.end(), focus_);
    // A focus outside the scope's chain leaves the key unhandled.
    if (at == chain.end())
        return false;
    if (forward ? at + 1 == chain.end() : at == chain.begin())
        return true; // the list's ends hold the focus
    ShowFocusRing(true);
    SetFocus(forward ? *(at + 1) : *(at - 1));
    return true;
}

bool CPaintManagerUI::Char(wchar_t character) {
    const auto filters = keyFilters_;
    for (IKeyFilter* filter : filters)
        if (filter->PreKey(kCharMessage, static_cast<uint32_t>(character), false))
            return true;
    auto* edit = dynamic_cast<CEditUI*>(focus_);
    // Only a shown edit takes characters, and control characters below 0x20 and DEL are refused,
    // so the character sent for Backspace is not typed.
    if (!edit || !edit->IsShown() || character < 0x20 || character == 0x7F)
        return false;
    edit->TypeText(std::wstring_view(&character, 1));
    return true;
}

Cursor CPaintManagerUI::CursorAt(Point point) const {
    // The first control at or above the hit one that has its own cursor decides; if that control
    // is disabled the arrow shows, without looking further up.
    for (CControlUI* c = FindControl(point); c; c = c->GetParent())
        if (c->GetCursor() != Cursor::Arrow)
            return c->IsEnabled() ? c->GetCursor() : Cursor::Arrow;
    return Cursor::Arrow;
}

std::wstring CPaintManagerUI::ToolTipAt(Point point) const {
    // The nearest control at or above the hit one that has a non-empty tooltip supplies it.
    for (CControlUI* c = FindControl(point); c; c = c->GetParent())
        if (!c->GetToolTip().empty())
            return c->GetToolTip();
    return {};
}

} // namespace uilib::core
