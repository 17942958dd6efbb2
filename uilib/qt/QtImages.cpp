/*
 * Decodes skin pictures with Qt and caches them by file name in a single process-wide instance.
 * Load fills images_ once per name, preferring the high-DPI twin when the pixel ratio is above 1,
 * and both ImageSize and Image read through it. Frames fills animations_ separately for animated
 * pictures. Failed decodes are cached as null entries, so a missing file is read only once, and a
 * change of pixel ratio empties both caches so pictures are picked again.
 */
#include "uilib/qt/QtImages.h"

#include "uilib/core/Library.h"
#include "uilib/core/SkinArchive.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <cmath>

namespace uilib::qt {
namespace {

// Reads the bytes from the skin archive and lets Qt detect the format. The result is a null image
// when the entry is absent or cannot be decoded.
QImage Decode(const std::string& file) {
    const core::SkinEntry entry = core::Library::Skin().Read(file);
    if (!entry)
        return {};
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(entry.bytes->data()),
                       static_cast<int>(entry.bytes->size()));
    return image;
}

} // namespace

QtImages& QtImages::Shared() {
    static QtImages images;
    return images;
}

// Clears only on an actual change, so repeating the same ratio keeps the cached pictures.
void QtImages::SetPixelRatio(qreal ratio) {
    if (ratio != ratio_)
        Clear();
    ratio_ = ratio;
}

// A ratio of 0 or less means unset: the primary screen's ratio is used, or 1.0 when there is no
// screen.
qreal QtImages::PixelRatio() const {
    if (ratio_ > 0)
        return ratio_;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

const QtImages::Entry& QtImages::Load(const std::string& file) {
    if (auto it = images_.find(file); it != images_.end())
        return it->second;
    Entry entry;
    if (PixelRatio() > 1.0) {
        // The sharper twin; its logical size is the plain image's, taken as half its own.
        if (const std::string twin = core::HighDpiName(file); !twin.empty()) {
            entry.image = Decode(twin);
            // Halving rounds up, so a 101x40 twin reports a logical size of 51x20.
            if (!entry.image.isNull())
                entry.logical = {(entry.image.width() + 1) / 2, (entry.image.height() + 1) / 2};
        }
    }
    if (entry.image.isNull()) {
        entry.image = Decode(file);
        entry.logical = {entry.image.width(), entry.image.height()};
    }
    // std::map nodes never move, so the returned reference stays good until Clear() or a
    // pixel-ratio change empties the cache.
    return images_.emplace(file, std::move(entry)).first->second;
}

std::optional<core::Size> QtImages::ImageSize(const std::string& file) {
    const Entry& entry = Load(file);
    if (entry.image.isNull())
        return std::nullopt;
    return entry.logical;
}

const QImage* QtImages::Image(const std::string& file) {
    const Entry& entry = Load(file);
    return entry.image.isNull() ? nullptr : &entry.image;
}

const QtImages::Animation& QtImages::Frames(const std::string& file) {
    if (auto it = animations_.find(file); it != animations_.end())
        return it->second;
    Animation animation;
    const core::SkinEntry entry = core::Library::Skin().Read(file);
    if (entry) {
        QByteArray bytes(entry.bytes->data(), static_cast<qsizetype>(entry.bytes->size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Only formats Qt can animate are read frame by frame. A still file leaves the Animation
        // empty.
        if (reader.supportsAnimation()) {
            constexpr int kMostFrames = 1000; // a broken file never makes the loop endless
            for (int i = 0; i < kMostFrames && reader.canRead(); ++i) {
                QImage frame = reader.read();
                if (frame.isNull())
                    break;
                // Each frame is stored with the delay the reader reports for it, so frames and
                // delaysMs always have the same length.
                animation.delaysMs.push_back(reader.nextImageDelay());
                animation.frames.push_back(std::move(frame));
            }
        }
    }
    return animations_.emplace(file, std::move(animation)).first->second;
}

void QtImages::Clear() {
    images_.clear();
    animations_.clear();
}

} // namespace uilib::qt
