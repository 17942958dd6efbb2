#include "uilib/qt/QtFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace uilib::qt {
namespace {

// A memory font: registered with Qt only when a layout first asks for its family, so that the
// start does not pay for faces the first page never shows.
struct MemoryFont {
    QString layoutFamily;
    QByteArray data;    // until registered
    QString realFamily; // the family the font data really carries, once registered
    int weight = 0;
    int id = -1; // Qt's application font id; -1 before or after a failed registration
    bool registered = false;
};
std::map<int, MemoryFont> memoryFonts; // by handle
int nextHandle = 1;

// Whether the data starts as a TrueType or OpenType font (or a collection of them) does.
bool LooksLikeFont(const QByteArray& data) {
    if (data.size() < 12)
        return false;
    const quint32 tag = qFromBigEndian<quint32>(data.constData());
    return tag == 0x00010000u || tag == 0x4F54544Fu /* OTTO */ || tag == 0x74727565u /* true */ ||
           tag == 0x74746366u /* ttcf */;
}

const MemoryFont* Registered(const QString& family) {
    for (auto& [handle, font] : memoryFonts) {
        if (font.layoutFamily.compare(family, Qt::CaseInsensitive) != 0)
            continue;
        if (!font.registered) {
            font.registered = true;
            font.id = QFontDatabase::addApplicationFontFromData(font.data);
            const QStringList families =
                font.id >= 0 ? QFontDatabase::applicationFontFamilies(font.id) : QStringList();
            if (font.id >= 0 && families.isEmpty()) {
                QFontDatabase::removeApplicationFont(font.id);
                font.id = -1;
            }
            if (font.id >= 0)
                font.realFamily = families.first();
            font.data = QByteArray(); // Qt keeps its own copy
        }
        if (font.id >= 0)
            return &font;
    }
    return nullptr;
}

} // namespace

int AddMemoryFont(const QByteArray& data, const QString& family, int weight) {
    if (!LooksLikeFont(data))
        return 0;
    const int handle = nextHandle++;
    memoryFonts[handle] = MemoryFont{family, data, {}, weight};
    return handle;
}

void RemoveMemoryFont(int handle) {
    auto it = memoryFonts.find(handle);
    if (it == memoryFonts.end())
        return;
    if (it->second.id >= 0)
        QFontDatabase::removeApplicationFont(it->second.id);
    memoryFonts.erase(it);
}

QFont MakeFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    int weight = bold ? QFont::Bold : QFont::Normal;
    if (const MemoryFont* memory = Registered(family)) {
        font = QFont(memory->realFamily);
        weight = bold ? std::max<int>(memory->weight, QFont::Bold) : memory->weight;
    }
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setPixelSize(pixelSize > 0 ? pixelSize : 14);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void WindowFonts::Set(const std::vector<core::FontInfo>& fonts) {
    fonts_.clear();
    for (const core::FontInfo& f : fonts)
        fonts_[f.id] = MakeFont(QString::fromStdWString(f.name), f.size, f.bold, f.italic);
}

QFont WindowFonts::Get(int id) const {
    auto it = fonts_.find(id);
    if (it == fonts_.end())
        it = fonts_.find(0);
    if (it == fonts_.end())
        it = fonts_.begin();
    if (it != fonts_.end())
        return it->second;
    QFont font;
    font.setPixelSize(14);
    return font;
}

} // namespace uilib::qt
