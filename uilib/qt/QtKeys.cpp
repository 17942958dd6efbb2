/*
 * Translates between Qt key codes and the core's virtual-key codes in both directions, using one
 * table plus the digit, letter and function-key ranges. VirtualKey scans the table first, so
 * Backtab becomes Tab and Enter becomes Return. QtKey takes the first table row that matches, so
 * those codes come back as Key_Tab and Key_Return.
 */
#include "uilib/qt/QtKeys.h"

#include "uilib/core/PaintManager.h"
#include "uilib/core/WindowMessages.h"

#include <array>
#include <utility>

namespace uilib::qt {
namespace {

// Where two Qt keys type one code, the first is the one a code stands for.
constexpr std::array<std::pair<int, uint32_t>, 14> kKeys{{
    {Qt::Key_Tab, core::kKeyTab},
    {Qt::Key_Backtab, core::kKeyTab},
    {Qt::Key_Return, core::kKeyReturn},
    {Qt::Key_Enter, core::kKeyReturn},
    {Qt::Key_Escape, core::kKeyEscape},
    {Qt::Key_Space, core::kKeySpace},
    {Qt::Key_Backspace, core::kKeyBack},
    {Qt::Key_Delete, core::kKeyDelete},
    {Qt::Key_Left, core::kKeyLeft},
    {Qt::Key_Up, core::kKeyUp},
    {Qt::Key_Right, core::kKeyRight},
    {Qt::Key_Down, core::kKeyDown},
    {Qt::Key_Home, core::kKeyHome},
    {Qt::Key_End, core::kKeyEnd},
}};

constexpr uint32_t kKeyF1 = 0x70;
constexpr int kFunctionKeys = 24;

} // namespace

uint32_t VirtualKey(int key) {
    for (const auto& [qt, vk] : kKeys)
        if (qt == key)
            return vk;
    // Qt's digit and letter key codes equal their uppercase ASCII codes, the same values QtKey
    // tests against '0'-'9' and 'A'-'Z', so they pass through unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint32_t>(key);
    // Function keys are translated by offset, so Key_F3 gives kKeyF1 + 2, and Key_F1 through
    // Key_F24 are covered.
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return kKeyF1 + static_cast<uint32_t>(key - Qt::Key_F1);
    return 0;
}

Qt::Key QtKey(uint32_t virtualKey) {
    for (const auto& [qt, vk] : kKeys)
        if (vk == virtualKey)
            return static_cast<Qt::Key>(qt);
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= kKeyF1 && virtualKey < kKeyF1 + kFunctionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(virtualKey - kKeyF1));
    return Qt::Key_unknown;
}

} // namespace uilib::qt
