#pragma once
// Qt's keys and the Windows virtual-key codes the core and the program speak, both ways.
#include <Qt>
#include <cstdint>

namespace uilib::qt {

// The virtual-key code of a Qt key (0 for keys the program never looks at).
uint32_t VirtualKey(int key);
// The Qt key of a virtual-key code (Qt::Key_unknown for none).
Qt::Key QtKey(uint32_t virtualKey);

} // namespace uilib::qt
