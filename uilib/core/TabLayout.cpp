/*
 * Keeps current_ as the index of the shown page. After each add, remove, selection or selectedid,
 * it makes that page visible and hides every other.
 */
#include "uilib/core/TabLayout.h"

#include "uilib/core/LayoutValues.h"

namespace uilib::core {

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index))
        return false;
    // Take pages A, B, C with B (1) shown: inserting at 0 moves B to 2, so current_ becomes 2. The
    // last test stops current_ from passing the last page.
    if (index <= current_ && GetCount() > 1 && current_ < GetCount() - 1)
        ++current_; // the page shown stays the same
    ShowCurrent();
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    // The index is taken before the removal, while the control still has one.
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control))
        return false;
    // With three pages and page 2 shown, removing page 2 leaves two, so current_ drops to 1.
    // Removing a shown middle page keeps the index, so the next page is shown.
    if (index < current_ || current_ >= GetCount())
        current_ = std::max(0, current_ - 1);
    ShowCurrent();
    return true;
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount())
        return false;
    current_ = index;
    ShowCurrent();
    return true;
}

void CTabLayoutUI::ShowCurrent() {
    for (int i = 0; i < GetCount(); ++i)
        items_[i]->SetVisible(i == current_);
}

void CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "selectedid") {
        // Negative or unparsable values are ignored. A value beyond the pages present hides them
        // all until enough are added.
        if (auto n = ParseInt(value); n && *n >= 0) {
            current_ = *n; // pages added later are shown by it
            ShowCurrent();
        }
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

} // namespace uilib::core
