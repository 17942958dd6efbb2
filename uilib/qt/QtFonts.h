#pragma once
// Fonts: memory fonts the program adds under the family names its layouts use, and the QFont
// of a layout's font entry. UI thread only.
#include "uilib/core/LayoutBuilder.h"

#include <QByteArray>
#include <QFont>
#include <map>

namespace uilib::qt {

// Adds a font from memory under `family`; `weight` (QFont::Weight) picks the face. Returns a
// handle, 0 when the data is not a TrueType or OpenType font. Qt takes the font when a layout
// first asks for the family (a face no window shows costs nothing); should Qt refuse it then,
// the family stays the system's.
int AddMemoryFont(const QByteArray& data, const QString& family, int weight);
void RemoveMemoryFont(int handle);
// The font a layout's family name stands for.
QFont MakeFont(const QString& family, int pixelSize, bool bold, bool italic);

// A window's fonts by id; -1 (and an unknown id) is the default: id 0, else the first.
class WindowFonts {
public:
    void Set(const std::vector<core::FontInfo>& fonts);
    QFont Get(int id) const;

private:
    std::map<int, QFont> fonts_;
};

} // namespace uilib::qt
