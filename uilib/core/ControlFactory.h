#pragma once
// The control classes of layout files by element name.
#include "uilib/core/Control.h"

#include <memory>
#include <string_view>

namespace uilib::core {

// A new control of a layout class ("Button", "VerticalLayout", ...); nullptr for an unknown one.
std::unique_ptr<CControlUI> CreateControl(std::string_view className);

} // namespace uilib::core
