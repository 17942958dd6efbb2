#pragma once
// An entry of a menu. A check entry (an Option in the menu file) shows its selected image while
// checked; its mark is also kept in the menu's check map, so that later menus show it too.
#include "uilib/core/Option.h"

#include <map>

namespace uilib::core {

using MenuCheckMap = std::map<std::wstring, bool>;

class CMenuElementUI : public COptionUI {
public:
    explicit CMenuElementUI(bool checkable) : checkable_(checkable) {}
    std::wstring GetClass() const override { return L"MenuElement"; }

    bool IsCheckable() const { return checkable_; }
    bool IsChecked() const { return IsSelected(); }
    void SetChecked(bool checked);
    // The map the menu keeps its marks in (not owned); the entry's mark is read from it.
    void SetCheckMap(MenuCheckMap* checks);

    // A click raises "click" only: marks are the program's to set (SetChecked).
    bool Activate() override;

private:
    bool checkable_;
    MenuCheckMap* checks_ = nullptr;
};

} // namespace uilib::core
