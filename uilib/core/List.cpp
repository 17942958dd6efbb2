/*
 * Keeps the list's selection index, hot item and scroll offset consistent as items come and go. It
 * lays out visible items top to bottom at their estimated heights, shifted up by the offset.
 * ChildBkColor lets the selected item, and after it the hot item, show the list's colours instead
 * of their own. Heights are summed in 64 bits and capped at kLargestCoordinate.
 */
#include "uilib/core/List.h"

#include "uilib/core/LayoutValues.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

bool CListUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index))
        return false;
    // An item inserted at or before the selection shifts it down one: with 2 selected, inserting
    // at 1 gives 3; a selection of -1 stays -1 for any non-negative index.
    if (selected_ >= index)
        ++selected_;
    return true;
}

bool CListUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    // Cleared first, so hotItem_ does not keep pointing at the removed control.
    if (control == hotItem_)
        hotItem_ = nullptr;
    CContainerUI::Remove(control);
    // With 3 selected, removing index 1 gives 2, and removing index 3 gives -1 (nothing selected).
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    // Re-clamps the offset, because the content may now be shorter than the scroll position.
    SetScrollPos(offset_);
    return true;
}

void CListUI::RemoveAll() {
    hotItem_ = nullptr;
    selected_ = -1;
    offset_ = 0;
    CContainerUI::RemoveAll();
}

bool CListUI::SelectItem(int index) {
    // -1 clears the selection; choosing the current index again repaints nothing but still returns
    // true.
    if (index < -1 || index >= GetCount())
        return false;
    if (selected_ != index) {
        selected_ = index;
        Invalidate();
    }
    return true;
}

void CListUI::SetSelectedItemBkColor(Argb color) {
    selectedColor_ = color;
    Invalidate();
}

void CListUI::SetHotItemBkColor(Argb color) {
    hotColor_ = color;
    Invalidate();
}

CControlUI* CListUI::ItemOf(const CControlUI* control) const {
    // Climbs parents until one's parent is the list; a control outside the list climbs to null.
    while (control && control->GetParent() != this)
        control = control->GetParent();
    return const_cast<CControlUI*>(control);
}

void CListUI::ItemClicked(CControlUI* item) {
    const int index = GetItemIndex(item);
    // Clicks on a disabled list, or on something that is not a direct item, are ignored.
    if (index < 0 || !enabled_)
        return;
    SelectItem(index);
    item->SendNotify(L"itemclick");
}

void CListUI::SetHotItem(CControlUI* item) {
    if (hotItem_ != item) {
        hotItem_ = item;
        Invalidate();
    }
}

int CListUI::GetContentHeight() const {
    int64_t total = 0;
    for (const CControlUI* item : items_)
        if (item->IsVisible())
            total += std::max(0, item->EstimateSize(Area().GetSize()).height);
    return static_cast<int>(std::min<int64_t>(total, kLargestCoordinate));
}

void CListUI::SetScrollPos(int offset) {
    // room is how far the content can scroll: 500 of content in a 200 area allows offsets 0 to
    // 300, and content shorter than the area allows only 0.
    const int room = std::max(0, GetContentHeight() - Area().height);
    const int clamped = std::clamp(offset, 0, room);
    if (clamped != offset_) {
        offset_ = clamped;
        NeedLayout();
    }
}

void CListUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "itemselectedbkcolor")
        SetSelectedItemBkColor(ParseColor(value).value_or(0));
    else if (name == "itemhotbkcolor")
        SetHotItemBkColor(ParseColor(value).value_or(0));
    else
        CContainerUI::SetAttribute(name, value);
}

Argb CListUI::ChildBkColor(const CControlUI& child, Argb own) const {
    const int index = GetItemIndex(&child);
    // The selection colour wins over the hot colour when both apply to the same item.
    if (index >= 0 && index == selected_ && IsVisibleColor(selectedColor_))
        return selectedColor_;
    if (&child == hotItem_ && IsVisibleColor(hotColor_))
        return hotColor_;
    return own;
}

void CListUI::Arrange() {
    const Rect area = Area();
    // y starts offset pixels above the area's top and uses 64 bits, so a long run of tall items
    // cannot overflow it.
    int64_t y = int64_t{area.y} - offset_;
    for (CControlUI* item : items_) {
        if (!item->IsVisible())
            continue;
        const int height = std::max(0, item->EstimateSize(area.GetSize()).height);
        item->SetRect(
            {area.x,
             static_cast<int>(std::clamp<int64_t>(y, -kLargestCoordinate, 2 * kLargestCoordinate)),
             area.width, height});
        y += height;
    }
}

} // namespace uilib::core
