#pragma once
// Pages of which exactly one is shown: the selected one (selectedid, SelectItem).
#include "uilib/core/Container.h"

namespace uilib::core {

class CTabLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"TabLayout"; }

    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    // Shows page `index` and hides the others; false (nothing changes) when there is none.
    bool SelectItem(int index);
    int GetCurSel() const { return current_; }
    void SetAttribute(std::string_view name, std::string_view value) override;

private:
    void ShowCurrent();

    int current_ = 0;
};

} // namespace uilib::core
