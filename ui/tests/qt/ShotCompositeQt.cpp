/*
 * Draws the top PNG over the base PNG at (x, y) and saves the result over the base file.
 */
#include "ShotComposite.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace ui_test {

bool DrawPictureOver(const std::string& basePng, const std::string& topPng, int x, int y) {
    QImage base(QString::fromStdString(basePng));
    const QImage top(QString::fromStdString(topPng));
    if (base.isNull() || top.isNull())
        return false;
    QPainter painter(&base);
    painter.drawImage(QPoint(x, y), top);
    // Ended before saving so every stroke reaches the image.
    painter.end();
    return base.save(QString::fromStdString(basePng));
}

} // namespace ui_test
