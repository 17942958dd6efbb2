#include "uilib/qt/QtFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

namespace uilib::qt {
namespace {

struct FontAlias {
    QString layoutFamily;
    QString realFamily; // the family the font data really carries
    int weight;
};
std::map<int, FontAlias> memoryFonts; // by handle

} // namespace

int AddMemoryFont(const QByteArray& data, const QString& family, int weight) {
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return 0;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return 0;
    }
    memoryFonts[id + 1] = {family, families.first(), weight};
    return id + 1;
}

void RemoveMemoryFont(int handle) {
    if (memoryFonts.erase(handle))
        QFontDatabase::removeApplicationFont(handle - 1);
}

QFont MakeFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont font(family);
    int weight = bold ? QFont::Bold : QFont::Normal;
    for (const auto& [handle, alias] : memoryFonts) {
        if (alias.layoutFamily.compare(family, Qt::CaseInsensitive) == 0) {
            font = QFont(alias.realFamily);
            weight = bold ? std::max<int>(alias.weight, QFont::Bold) : alias.weight;
            break;
        }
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
