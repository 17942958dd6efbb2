#pragma once
// A vertical list of items (each usually built from an item layout) stacked at their own
// heights and scrolled by whole pixels. A click on an item that no child takes selects it and
// raises "itemclick"; the selected and the hot item get the list's item colours.
#include "uilib/core/Container.h"

namespace uilib::core {

class CListUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"List"; }

    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;

    // -1 selects nothing; false for an index beyond the items.
    bool SelectItem(int index);
    int GetCurSel() const { return selected_; }
    void SetSelectedItemBkColor(Argb color);
    Argb GetSelectedItemBkColor() const { return selectedColor_; }
    void SetHotItemBkColor(Argb color);
    Argb GetHotItemBkColor() const { return hotColor_; }

    // The item (a direct child) that holds `control`, or nullptr.
    CControlUI* ItemOf(const CControlUI* control) const;
    // Selects the item and raises "itemclick" from it.
    void ItemClicked(CControlUI* item);
    void SetHotItem(CControlUI* item);

    int GetScrollPos() const { return offset_; }
    // Scrolls to `offset` pixels from the top, kept within the content.
    void SetScrollPos(int offset);
    int GetContentHeight() const;

    void SetAttribute(std::string_view name, std::string_view value) override;
    Argb ChildBkColor(const CControlUI& child, Argb own) const override;

protected:
    void Arrange() override;

private:
    int selected_ = -1;
    const CControlUI* hotItem_ = nullptr;
    Argb selectedColor_ = 0;
    Argb hotColor_ = 0;
    int offset_ = 0;
};

} // namespace uilib::core
