#pragma once
// Containers that stack their children one after the other: top to bottom, or left to right.
// A child with a fixed size (its width/height attribute, else its pos's size; 0 included)
// keeps it; the others share what is left. Float children are placed absolutely, as in a plain
// container.
#include "uilib/core/Container.h"

namespace uilib::core {

class CBoxLayoutUI : public CContainerUI {
protected:
    explicit CBoxLayoutUI(bool vertical) : vertical_(vertical) {}
    void Arrange() override;

private:
    bool vertical_;
};

class CVerticalLayoutUI : public CBoxLayoutUI {
public:
    CVerticalLayoutUI() : CBoxLayoutUI(true) {}
    std::wstring GetClass() const override { return L"VerticalLayout"; }
};

class CHorizontalLayoutUI : public CBoxLayoutUI {
public:
    CHorizontalLayoutUI() : CBoxLayoutUI(false) {}
    std::wstring GetClass() const override { return L"HorizontalLayout"; }
};

} // namespace uilib::core
