// Image strings and the other attribute values of layout files (colours, rectangles, insets).
// The input is the attribute's text. Properties: an image string names a file or is refused; a
// plain name is that name; what was read, written back in the documented form, reads the same;
// the same holds for a colour, a rectangle and insets.
#include "FuzzInput.h"
#include "uilib/LayoutValues.h"

#include <QString>

namespace {

QString Four(int a, int b, int c, int d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

QString RectText(const QRect& r) {
    return Four(r.x(), r.y(), r.width(), r.height());
}

QString MarginsText(const QMargins& m) {
    return Four(m.left(), m.top(), m.right(), m.bottom());
}

bool Same(const uilib::ImageSpec& a, const uilib::ImageSpec& b) {
    return a.file == b.file && a.corner == b.corner && a.dest == b.dest && a.source == b.source;
}

void ImageString(const QString& text) {
    const auto parsed = uilib::ParseImageString(text);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        FUZZ_CHECK(!parsed);
        return;
    }
    if (!trimmed.contains(u'=')) {
        FUZZ_CHECK(parsed && parsed->file == trimmed && parsed->corner.isNull() && !parsed->dest &&
                   !parsed->source);
    }
    if (!parsed)
        return;
    FUZZ_CHECK(!parsed->file.isEmpty() && parsed->file == parsed->file.trimmed());
    if (parsed->file.contains(u'\''))
        return; // cannot be written back between quotes
    QString written = QStringLiteral("file='%1'").arg(parsed->file);
    if (!parsed->corner.isNull())
        written += QStringLiteral(" corner='%1'").arg(MarginsText(parsed->corner));
    if (parsed->dest)
        written += QStringLiteral(" dest='%1'").arg(RectText(*parsed->dest));
    if (parsed->source)
        written += QStringLiteral(" source='%1'").arg(RectText(*parsed->source));
    const auto again = uilib::ParseImageString(written);
    FUZZ_CHECK(again && Same(*again, *parsed));
}

void Values(const QString& text) {
    if (auto color = uilib::ParseColor(text)) {
        const QString written = QStringLiteral("#%1").arg(*color, 8, 16, QLatin1Char('0'));
        FUZZ_CHECK(uilib::ParseColor(written) == color);
    }
    if (auto rect = uilib::ParseRect(text))
        FUZZ_CHECK(uilib::ParseRect(RectText(*rect)) == rect);
    if (auto margins = uilib::ParseMargins(text))
        FUZZ_CHECK(uilib::ParseMargins(MarginsText(*margins)) == margins);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ImageString(text);
    Values(text);
    return 0;
}
