#pragma once
// The library's wide strings as Qt's.
#include <QString>
#include <string_view>

namespace uilib::qt {

inline QString ToQString(std::wstring_view text) {
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace uilib::qt
