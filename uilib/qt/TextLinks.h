#pragma once
// Which link of a Text control lies under a point: the surface lays the text out as the
// canvas draws it. Internal to the surface.
#include "uilib/core/Text.h"

#include <QFont>

namespace uilib::qt {

// The index of the link under `point` (window coordinates), -1 for none.
int LinkAt(const core::CTextUI& text, core::Point point, const QFont& font);

} // namespace uilib::qt
