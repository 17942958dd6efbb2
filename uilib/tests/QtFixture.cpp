/*
 * Helpers for the Qt surface tests. They install the surface, build PNGs and zipped skins in
 * memory, and read painted pixels from a window's client area. InstallSkin calls EnsureSurface
 * first, so the surface exists before the resource zip is set.
 */
#include "QtFixture.h"

#include "uilib/CPaintManagerUI.h"
#include "uilib/core/tests/ZipBuilder.h"
#include "uilib/qt/QtSurface.h"
#include "uilib/qt/QtWindow.h"

#include <QBuffer>
#include <QPainter>
#include <stdexcept>

namespace uilib::qt::testing {

void EnsureSurface() {
    // argc and argv are static so they stay valid after this call returns.
    static int argc = 1;
    static char name[] = "uilib_qt_tests";
    static char* argv[] = {name, nullptr};
    QtSurface::Install(argc, argv);
}

std::string Png(int width, int height, QColor fill, QColor borderColor, int border) {
    QImage image(width, height, QImage::Format_ARGB32);
    // With a border, the whole image is painted in the border colour and then the inner rect is
    // filled. For 20x20 with border 4, the fill covers 4..15 on both axes.
    image.fill(border > 0 ? borderColor : fill);
    if (border > 0) {
        QPainter p(&image);
        p.fillRect(border, border, width - 2 * border, height - 2 * border, fill);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void InstallSkin(const std::map<std::string, std::string>& files) {
    EnsureSurface();
    const std::string zip = core::testing::MakeZip(
        std::vector<std::pair<std::string, std::string>>(files.begin(), files.end()));
    // A rejected zip throws, so the test fails in SetUp.
    if (!SetResourceZip(zip.data(), zip.size()))
        throw std::runtime_error("skin");
}

QColor PixelAt(core::CWindowWnd& window, int x, int y, qreal ratio) {
    QtNativeWindow* native = QtNativeWindow::Of(window);
    // A window with no native window yields an invalid QColor.
    if (!native)
        return {};
    native->Flush();
    QWidget* client = native->Client();
    // The image is the client size times ratio, for example 600x640 for 300x320 at 2, and the
    // logical point is read at x*ratio, y*ratio.
    QImage image(client->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    client->render(&image);
    return image.pixelColor(int(x * ratio), int(y * ratio));
}

} // namespace uilib::qt::testing
