#pragma once
// One line of text (a control that paints text by the layout's alignment).
#include "uilib/core/Control.h"

namespace uilib::core {

class CLabelUI : public CControlUI {
public:
    std::wstring GetClass() const override { return L"Label"; }
};

} // namespace uilib::core
