/*
 * A container keeps its children in items_ in paint order and owns them. Adding a child gives it
 * this container's host and parent, removing one deletes it, and both ask the host for a new
 * layout. SetRect runs Arrange, which places each child from its pos inside the area. Painting
 * walks items_ forwards and hit testing walks it backwards, so the last child is on top.
 */
#include "uilib/core/Container.h"

#include "uilib/core/LayoutValues.h"

#include <algorithm>

namespace uilib::core {

CContainerUI::~CContainerUI() {
    RemoveAll();
}

bool CContainerUI::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control)
        return false;
    // For a bad index, an orphan that was handed over is deleted. A control that already has a
    // parent belongs to that parent and is left alone.
    if (index < 0 || index > GetCount() || control->GetParent()) {
        if (!control->GetParent())
            delete control;
        return false;
    }
    items_.insert(items_.begin() + index, control);
    control->SetOwner(host_, this);
    NeedLayout();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    auto it = std::find(items_.begin(), items_.end(), control);
    if (it == items_.end())
        return false;
    items_.erase(it);
    delete control;
    NeedLayout();
    return true;
}

void CContainerUI::RemoveAll() {
    // items_ is emptied before any child is deleted, so nothing reached while a child is destroyed
    // finds this container still listing deleted pointers.
    auto items = std::move(items_);
    items_.clear();
    for (CControlUI* item : items)
        delete item;
    // A layout is requested only when something was actually removed.
    if (!items.empty())
        NeedLayout();
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? items_[index] : nullptr;
}

int CContainerUI::GetItemIndex(const CControlUI* control) const {
    auto it = std::find(items_.begin(), items_.end(), control);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void CContainerUI::SetInset(const Insets& inset) {
    inset_ = inset;
    NeedLayout();
}

void CContainerUI::SetChildPadding(int padding) {
    // The value is clamped to [0, kLargestCoordinate], so a negative attribute value becomes 0.
    childPadding_ = std::clamp(padding, 0, kLargestCoordinate);
    NeedLayout();
}

void CContainerUI::SetRect(const Rect& rect) {
    CControlUI::SetRect(rect);
    Arrange(); // also when unchanged: a child's own place may have changed
}

void CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "inset") {
        if (auto inset = ParseInsets(value))
            SetInset(*inset);
    } else if (name == "childpadding") {
        if (auto n = ParseInt(value))
            SetChildPadding(*n);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

CControlUI* CContainerUI::FindSubControl(std::wstring_view name) {
    // The search is depth first, this control before its children, and the first match wins.
    if (CControlUI* self = CControlUI::FindSubControl(name))
        return self;
    for (CControlUI* item : items_)
        if (CControlUI* found = item->FindSubControl(name))
            return found;
    return nullptr;
}

CControlUI* CContainerUI::HitTest(Point point) {
    if (!visible_ || !rect_.Contains(point))
        return nullptr;
    // The search runs from the last child down, because later children paint over earlier ones and
    // so take the point first. When no child is hit, the container itself is the result.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (CControlUI* hit = (*it)->HitTest(point))
            return hit;
    return this;
}

void CContainerUI::SetOwner(ControlHost* host, CContainerUI* parent) {
    CControlUI::SetOwner(host, parent);
    // Every child gets the same host and this container as its parent, and nested containers pass
    // this on down.
    for (CControlUI* item : items_)
        item->SetOwner(host, this);
}

Argb CContainerUI::ChildBkColor(const CControlUI&, Argb own) const {
    return own;
}

Rect CContainerUI::PlaceAbsolute(const CControlUI& child, const Rect& area) {
    // A pos is relative to the area: pos {5,5,30,40} in an area at (10,20) gives {15,25,30,40}. A
    // fixed width or height then overrides that size. A child without a pos fills the whole area.
    Rect r = child.GetPos() ? child.GetPos()->Translated(area.x, area.y) : area;
    if (child.GetFixedWidth() != kNotFixed)
        r.width = child.GetFixedWidth();
    if (child.GetFixedHeight() != kNotFixed)
        r.height = child.GetFixedHeight();
    return r;
}

void CContainerUI::Arrange() {
    const Rect area = Area();
    for (CControlUI* item : items_)
        item->SetRect(PlaceAbsolute(*item, area));
}

void CContainerUI::PaintChildren(PaintContext& context) {
    for (CControlUI* item : items_)
        item->Paint(context);
}

} // namespace uilib::core
