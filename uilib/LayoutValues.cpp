/*
 * Turns the text of layout attributes into Qt values. Each parser trims and checks its input and
 * gives nullopt rather than a partial value; ParseBool and an image string's corner fall back to
 * false and to empty margins instead. ParseRect and ParseMargins share FourInts, and
 * ParseImageString reuses both for its quoted pairs.
 */
#include "uilib/LayoutValues.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>

namespace uilib {

std::optional<uint32_t> ParseColor(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'#'))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t.remove(0, 2);
    // Only six or eight hex digits count after the optional prefix: "#FF8000" becomes 0xFFFF8000
    // with full alpha, "80FF8000" is kept as written, and "#FFF" is refused.
    if (t.size() != 6 && t.size() != 8)
        return std::nullopt;
    bool ok = false;
    uint32_t value = t.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return t.size() == 6 ? (0xFF000000u | value) : value;
}

QColor ToQColor(uint32_t argb) {
    return QColor::fromRgba(argb);
}

namespace {
// Coordinates and insets no larger than a widget can be: beyond it a rectangle's far edge, or a
// rectangle with the insets taken off, would not fit an int.
constexpr int kLargestCoordinate = QWIDGETSIZE_MAX;

std::optional<std::array<int, 4>> FourInts(const QString& text) {
    // Empty parts are kept, so "1,2,,4" has four parts and then fails on the empty one.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < -kLargestCoordinate || v[i] > kLargestCoordinate)
            return std::nullopt;
    }
    return v;
}
} // namespace

std::optional<QRect> ParseRect(const QString& text) {
    auto v = FourInts(text);
    if (!v)
        return std::nullopt;
    return QRect((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

std::optional<QMargins> ParseMargins(const QString& text) {
    auto v = FourInts(text);
    if (!v)
        return std::nullopt;
    return QMargins((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

QMargins ClampCorners(const QMargins& corners, const QSize& size) {
    // Negative sizes count as 0, so no clamp's upper bound falls below 0. For example, corners
    // 30,10,30,10 on a 50x15 size give left 30, right cut to 20, top 10 and bottom cut to 5.
    const int width = std::max(size.width(), 0);
    const int height = std::max(size.height(), 0);
    const int left = std::clamp(corners.left(), 0, width);
    const int top = std::clamp(corners.top(), 0, height);
    return QMargins(left, top, std::clamp(corners.right(), 0, width - left),
                    std::clamp(corners.bottom(), 0, height - top));
}

bool ParseBool(const QString& text) {
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<ImageSpec> ParseImageString(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    ImageSpec parsed;
    // Text with no '=' is the file name as a whole, inner spaces included.
    if (!t.contains(u'=')) {
        parsed.file = t;
        return parsed;
    }
    // Only single-quoted key='value' pairs match. Keys compare in lower case, unknown keys are
    // ignored, and a repeated key keeps its last value.
    static const QRegularExpression pair(QStringLiteral(R"((\w+)\s*=\s*'([^']*)')"));
    for (auto it = pair.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2).trimmed();
        if (key == QLatin1String("file"))
            parsed.file = value;
        else if (key == QLatin1String("corner"))
            parsed.corner = ParseMargins(value).value_or(QMargins());
        else if (key == QLatin1String("dest"))
            parsed.dest = ParseRect(value);
        else if (key == QLatin1String("source"))
            parsed.source = ParseRect(value);
    }
    // Pairs without a file key give no image.
    if (parsed.file.isEmpty())
        return std::nullopt;
    return parsed;
}

} // namespace uilib
